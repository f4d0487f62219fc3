/*
 * Carries a file from a randomly named temporary to its final name, using plain POSIX calls so
 * that each failing step can be reported with its errno. The calls go `create`, then `append` any
 * number of times, then `commit` once, after which the descriptor is closed and nothing more can
 * be appended. A `fd_` of -1 means there is nothing to close and an empty `temporary_` means there
 * is nothing to unlink; moving, committing and destroying all rely on these two marks.
 * `write_file_atomically` runs the whole sequence for bytes already in memory.
 */
#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

namespace quorvel::platform {
namespace {

// Creates a new, empty file in `folder` that nobody else can have opened: O_EXCL refuses any
// existing name, symbolic links included.
int create_temporary(const std::filesystem::path& folder, mode_t mode, std::filesystem::path& temporary) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    // The text is 22 characters (a dot, two times eight hex digits, ".part") plus the terminator,
    // so 32 bytes hold it.
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.part", entropy(), entropy());
    // Not derived from the target's name, which may already be as long as a name can be.
    temporary = folder / (std::string(".quorvel") + suffix);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    // Only a name collision is worth another try. Any other error, such as a missing folder, would
    // repeat, so it goes back at once with errno still set for `create`.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

Result<FileInProgress, FileWriteError> FileInProgress::create(const std::filesystem::path& folder, FileReaders readers) {
  std::filesystem::path temporary;
  // The kernel takes the umask off this mode: 0666 under a umask of 022 becomes 0644, while 0600
  // never grants group or others anything.
  const int fd = create_temporary(folder, readers == FileReaders::user_only ? 0600 : 0666, temporary);
  if (fd < 0) return Err{FileWriteError{"create", errno}};
  return FileInProgress(fd, std::move(temporary));
}

// `std::exchange` leaves the source with -1 and an empty path. Merely copying the descriptor would
// let both destructors close it, and the second close could hit an unrelated file.
FileInProgress::FileInProgress(FileInProgress&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), temporary_(std::exchange(other.temporary_, {})) {}

FileInProgress::~FileInProgress() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

Result<void, FileWriteError> FileInProgress::append(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Err{FileWriteError{"write", errno}};
    }
    // `write` may take fewer bytes than offered: if 4096 of 10000 are written, the loop goes on
    // with the remaining 5904.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// The order matters: the data is synced before the rename, since otherwise a crash could leave the
// final name on a file whose contents never reached the disk. `failure` keeps the first error, and
// an error number of 0 means none so far.
Result<void, FileWriteError> FileInProgress::commit(const std::filesystem::path& target) {
  FileWriteError failure{{}, 0};
  if (::fsync(fd_) != 0) failure = {"fsync", errno};
  // The close runs even after a failed fsync, and `fd_` becomes -1 whatever the outcome, so the
  // destructor does not close the same number again.
  if (::close(std::exchange(fd_, -1)) != 0 && failure.error == 0) failure = {"close", errno};
  if (failure.error == 0 && ::rename(temporary_.c_str(), target.c_str()) != 0) failure = {"rename", errno};
  if (failure.error != 0) return Err{failure};  // the destructor removes the temporary
  // The temporary name no longer exists after the rename; clearing it keeps the destructor from
  // unlinking whatever might later appear there.
  temporary_.clear();
  // The rename itself must survive a crash too.
  if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

Result<void, FileWriteError> write_file_atomically(const std::filesystem::path& target,
                                                   std::span<const std::uint8_t> bytes, FileReaders readers) {
  // The temporary goes into the target's own folder because `rename` cannot move a file between
  // file systems.
  auto file = FileInProgress::create(target.parent_path(), readers);
  if (!file) return Err{file.error()};
  if (auto written = file->append(bytes); !written) return written;
  return file->commit(target);
}

std::string system_error_text(int error) { return std::generic_category().message(error); }

}  // namespace quorvel::platform
