#pragma once
// Writes a whole file so that the name only ever shows a complete file: the bytes go into a fresh
// temporary file beside the target, which is synced and then renamed over it. A failed write leaves
// the earlier file untouched and no temporary behind, and whatever sits at the name (a symbolic link
// included) is replaced, never followed.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace quorvel::platform {

// Who may read the new file: the user alone (a stored key), or whoever the user's umask lets
// read what the user saves (a downloaded document).
enum class FileReaders { user_only, by_umask };

// The step that failed ("create", "write", "fsync", "close", "rename") and the system's error number.
struct FileWriteError {
  std::string_view step;
  int error;
};

Result<void, FileWriteError> write_file_atomically(const std::filesystem::path& target,
                                                   std::span<const std::uint8_t> bytes, FileReaders readers);

// The operating system's text for an error number, e.g. "No such file or directory".
std::string system_error_text(int error);

}  // namespace quorvel::platform
