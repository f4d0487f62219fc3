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

// A file being written in a folder before it takes its name there: created empty under a name of
// its own (never an existing one, never through a link), filled piece by piece as the bytes arrive
// (a download), and put in place by `commit`. Dropped uncommitted, it is removed.
class FileInProgress {
 public:
  static Result<FileInProgress, FileWriteError> create(const std::filesystem::path& folder, FileReaders readers);
  FileInProgress(FileInProgress&& other) noexcept;
  FileInProgress& operator=(FileInProgress&&) = delete;
  FileInProgress(const FileInProgress&) = delete;
  ~FileInProgress();

  Result<void, FileWriteError> append(std::span<const std::uint8_t> bytes);
  // Syncs the bytes, renames the file over `target` (in the same folder) and syncs that too.
  Result<void, FileWriteError> commit(const std::filesystem::path& target);

 private:
  FileInProgress(int fd, std::filesystem::path temporary) : fd_(fd), temporary_(std::move(temporary)) {}

  int fd_;
  std::filesystem::path temporary_;  // empty once committed or moved from
};

Result<void, FileWriteError> write_file_atomically(const std::filesystem::path& target,
                                                   std::span<const std::uint8_t> bytes, FileReaders readers);

// The operating system's text for an error number, e.g. "No such file or directory".
std::string system_error_text(int error);

}  // namespace quorvel::platform
