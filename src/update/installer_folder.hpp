#pragma once
// Where the installer's private folder is made. The temporary folder ($TMPDIR, else /tmp) serves
// when it is a folder from which nobody else could rename the folder made there, nor change where
// its path leads, between writing the installer and starting it by its path (the rule of
// platform/private_files.hpp: every entry on the way to it, folder or link, belongs to the user or
// root, and only a sticky folder may be written by others), judged while it is seen to be there;
// and when its file system can be asked, is neither read-only nor mounted noexec, and the user may
// write into the folder. Otherwise the program's own folder in the user's cache folder serves, made
// private (0700) when it is missing, held to the same rule and to the same checks.

#include <filesystem>
#include <functional>

#include "base/result.hpp"
#include "platform/environment.hpp"

namespace quorvel::update {

// Told the temporary folder once it has been looked at for the first time, before anything else is
// asked of it: lets a test change the disk between the look and the use.
using TemporaryFolderSeen = std::function<void(const std::filesystem::path&)>;

// The folder to make the installer's private folder in, or why there is none: why the cache
// folder cannot be used, then which temporary folder was refused and why.
Result<std::filesystem::path> installer_root(const platform::Environment& env = platform::process_environment(),
                                             const TemporaryFolderSeen& seen = {});

}  // namespace quorvel::update
