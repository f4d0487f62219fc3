#include "platform/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel::platform {
namespace {

bool owned_by_user_or_root(const struct stat& info) { return info.st_uid == geteuid() || info.st_uid == 0; }

bool writable_by_others(const struct stat& info) { return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

std::string because(const std::filesystem::path& path, std::string_view reason) {
  return path.string() + " " + std::string(reason);
}

std::string os_error(const std::string& what, const std::filesystem::path& path, int error = errno) {
  return std::string(std::strerror(error)) + " (" + what + " " + path.string() + ")";
}

// Why `folder` cannot be trusted, or none. A folder that does not exist yet passes when it may
// be missing and its nearest existing folder passes; otherwise it is refused as not examinable.
std::optional<std::string> folder_reason(const std::filesystem::path& folder, bool may_be_missing) {
  // Links first, on the path as written: a link that someone else planted never counts.
  std::filesystem::path partial;
  for (const auto& part : folder.lexically_normal()) {
    if (part.empty()) continue;  // after a trailing '/'
    partial /= part;
    struct stat info {};
    if (lstat(partial.c_str(), &info) != 0) {
      if (may_be_missing && (errno == ENOENT || errno == ENOTDIR)) break;  // not made yet
      return because(partial, std::string("cannot be examined: ") + std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode) && !owned_by_user_or_root(info)) return because(partial, "is a symbolic link of another user");
  }
  // Then the folders themselves, where the links lead.
  std::error_code error;
  std::filesystem::path existing = folder;
  if (may_be_missing) {
    while (!existing.empty() && !std::filesystem::exists(existing, error)) existing = existing.parent_path();
  }
  const auto real = std::filesystem::canonical(existing.empty() ? std::filesystem::path("/") : existing, error);
  if (error) return because(existing, "cannot be examined: " + error.message());
  for (std::filesystem::path step = real;; step = step.parent_path()) {
    struct stat info {};
    if (stat(step.c_str(), &info) != 0) return because(step, std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) {
      // A file where a folder should be: whatever is done there next fails with its own error.
      if (may_be_missing) return std::nullopt;
      return because(step, "is not a folder");
    }
    if (!owned_by_user_or_root(info)) return because(step, "belongs to another user");
    if (writable_by_others(info) && (info.st_mode & S_ISVTX) == 0) return because(step, "may be written by group or others");
    if (step == step.root_path()) break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> untrusted_folder_reason(const std::filesystem::path& folder) {
  return folder_reason(folder, true);
}

std::optional<std::string> untrusted_existing_folder_reason(const std::filesystem::path& folder) {
  return folder_reason(folder, false);
}

Status create_private_folders(const std::filesystem::path& folder) {
  if (auto reason = untrusted_folder_reason(folder)) return Err{std::move(*reason)};
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return Err{os_error("mkdir", partial)};
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return Err{os_error("stat", folder)};
  if (!S_ISDIR(info.st_mode)) return Err{os_error("mkdir", folder, ENOTDIR)};
  if (auto reason = untrusted_folder_reason(folder)) return Err{std::move(*reason)};
  return {};
}

Result<std::optional<std::string>> read_private_file(const std::filesystem::path& file, std::size_t max_size) {
  if (auto reason = untrusted_folder_reason(file.parent_path())) return Err{std::move(*reason)};
  // No link followed, and no wait on a pipe that nobody writes to.
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    if (errno == ELOOP) return Err{because(file, "is a symbolic link")};
    return Err{because(file, std::string("cannot be read: ") + std::strerror(errno))};
  }
  struct stat info {};
  std::string failure;
  if (fstat(fd, &info) != 0) {
    failure = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    failure = "is not a regular file";
  } else if (info.st_uid != geteuid()) {
    failure = "belongs to another user";
  } else if (writable_by_others(info)) {
    failure = "may be written by group or others";
  } else if (static_cast<std::size_t>(info.st_size) > max_size) {
    failure = "is larger than " + std::to_string(max_size / 1024) + " KiB";
  }
  std::string content;
  if (failure.empty()) {
    // Read one byte past the limit: a file that grew since it was examined is refused too.
    content.resize(max_size + 1);
    std::size_t filled = 0;
    while (filled < content.size()) {
      const ssize_t n = read(fd, content.data() + filled, content.size() - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failure = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
    }
    if (failure.empty() && filled > max_size) failure = "is larger than " + std::to_string(max_size / 1024) + " KiB";
    content.resize(filled);
  }
  close(fd);
  if (!failure.empty()) return Err{because(file, failure)};
  return std::optional<std::string>(std::move(content));
}

}  // namespace quorvel::platform
