#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace quorvel::platform {
namespace {

// Creates a new, empty file beside `target` that nobody else can have opened: O_EXCL refuses any
// existing name, symbolic links included.
int create_temporary(const std::filesystem::path& target, mode_t mode, std::filesystem::path& temporary) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.part", entropy(), entropy());
    // Not derived from the target's name, which may already be as long as a name can be.
    temporary = target.parent_path() / (std::string(".quorvel") + suffix);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Result<void, FileWriteError> write_file_atomically(const std::filesystem::path& target,
                                                   std::span<const std::uint8_t> bytes, FileReaders readers) {
  std::filesystem::path temporary;
  const int fd = create_temporary(target, readers == FileReaders::user_only ? 0600 : 0666, temporary);
  if (fd < 0) return Err{FileWriteError{"create", errno}};

  FileWriteError failure{{}, 0};
  if (!write_all(fd, bytes)) {
    failure = {"write", errno};
  } else if (::fsync(fd) != 0) {
    failure = {"fsync", errno};
  }
  if (::close(fd) != 0 && failure.error == 0) failure = {"close", errno};
  if (failure.error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = {"rename", errno};
  if (failure.error != 0) {
    ::unlink(temporary.c_str());
    return Err{failure};
  }
  // The rename itself must survive a crash too.
  if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::string system_error_text(int error) { return std::generic_category().message(error); }

}  // namespace quorvel::platform
