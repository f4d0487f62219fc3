#pragma once
// Files of the user's own that nobody else could have written or put in place: the settings file
// (it names the servers and trust anchors a login goes to) and the stored device key.
//
// The rule is the one ssh applies to its own files. A folder can be trusted when it belongs to the
// user or to root and nobody else may write to it (a sticky folder such as /tmp excepted: there
// nobody may replace what is not theirs), and so is every entry on the way to it, judged as what is
// there from the root down: each folder, and each symbolic link, which must have been made by the
// user or root and is followed only then, the way it leads judged the same way. Nobody but the
// user or root can change an entry that passed, so the verdict holds until the folder is used. A
// file can be trusted when it lies in such a folder, is a regular file (not a link, a pipe or a
// device), belongs to the user and nobody else may write to it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace quorvel::platform {

// None when `folder` can be trusted (or does not exist yet), else why not, naming the path.
std::optional<std::string> untrusted_folder_reason(const std::filesystem::path& folder);

// None when `folder` exists, is a folder and can be trusted, else why not, naming the path. The
// folder is examined and judged in the same walk, so a folder that passes was seen to be there:
// one that did not exist yet cannot pass and then be made by someone else, and once it has passed
// only the user or root could move it away.
std::optional<std::string> untrusted_existing_folder_reason(const std::filesystem::path& folder);

// Creates the missing folders of `folder`, each one the user's alone (0700). The chain must be
// trustworthy before and after: a link someone else planted on the way would carry what is kept
// there into their folder. Fails with the reason, or with the system's error text and the step
// ("Permission denied (mkdir /path)").
Status create_private_folders(const std::filesystem::path& folder);

// The whole content of `file` when it can be trusted and holds at most `max_size` bytes; none when
// it does not exist; else why it is not read, naming the path.
Result<std::optional<std::string>> read_private_file(const std::filesystem::path& file, std::size_t max_size);

}  // namespace quorvel::platform
