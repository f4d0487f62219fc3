#include "backend/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <random>

namespace quorvel::backend {
namespace {

std::string os_error_text(int error) { return std::generic_category().message(error); }

// Creates a new, empty file beside `target` that nobody else can have opened: O_EXCL refuses any
// existing name, symbolic links included. The mode leaves the umask to decide the permissions, as
// for any file the user saves.
int create_temporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.part", entropy(), entropy());
    // Not derived from the target's name, which may already be as long as a name can be.
    temporary = target.parent_path() / (std::string(".quorvel-download") + suffix);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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

Status write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  std::filesystem::path temporary;
  const int fd = create_temporary(target, temporary);
  if (fd < 0) return Err{os_error_text(errno)};

  int error = 0;
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return Err{os_error_text(error)};
  }
  return {};
}

}  // namespace quorvel::backend
