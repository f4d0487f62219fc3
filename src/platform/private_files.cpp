#include "platform/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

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

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// Why `folder` cannot be trusted, or none. The path is walked as the kernel resolves it, from the
// root down, and each entry is judged as lstat finds it before the walk goes through it: a folder
// must be the user's or root's, and sticky when others may write it; a link must be the user's or
// root's, and only then is it followed, the way it leads judged the same way. Every entry that
// has passed can be changed by nobody but the user or root, so the verdict holds until the folder
// is used. An entry is named where it lies, below the folders the walk has reached.
//
// A folder that does not exist yet passes when it may be missing (its nearest existing folder has
// passed); otherwise it is refused as not examinable. So does a file where a folder should be when
// the folder may be missing: whatever is done there next fails with its own error.
std::optional<std::string> folder_reason(const std::filesystem::path& folder, bool may_be_missing) {
  const auto unexaminable = [](const std::filesystem::path& path, const std::string& why) {
    return because(path, "cannot be examined: " + why);
  };
  std::filesystem::path start = folder;
  if (start.is_relative()) {
    std::error_code error;
    start = std::filesystem::current_path(error) / folder;
    if (error) return unexaminable(folder, error.message());
  }
  // The names still to walk, the next one last. An absolute path's first name is "/", which leads
  // back to the root wherever the walk is, so the root is judged like any other folder.
  std::vector<std::filesystem::path> pending;
  const auto push = [&pending](const std::filesystem::path& path) {
    const auto first = pending.size();
    for (const auto& part : path) pending.push_back(part);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
  };
  push(start);

  std::filesystem::path here = "/";  // the folder reached; it and every folder above it passed
  int links = 0;
  while (!pending.empty()) {
    const std::filesystem::path name = std::move(pending.back());
    pending.pop_back();
    if (name.empty() || name == ".") continue;  // after a trailing '/', or "/./"
    if (name == "..") {
      here = here.parent_path();  // judged on the way here; the root's parent is the root
      continue;
    }
    const std::filesystem::path entry = here / name;  // "/" when the name is "/"
    struct stat info {};
    if (lstat(entry.c_str(), &info) != 0) {
      if (may_be_missing && errno == ENOENT) return std::nullopt;  // not made yet
      return unexaminable(entry, std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) {
      if (!owned_by_user_or_root(info)) return because(entry, "is a symbolic link of another user");
      if (++links > kMaxLinks) return unexaminable(entry, std::strerror(ELOOP));
      std::error_code error;
      const auto target = std::filesystem::read_symlink(entry, error);
      if (error) return unexaminable(entry, error.message());
      push(target);
      continue;
    }
    if (!S_ISDIR(info.st_mode)) {
      if (may_be_missing) return std::nullopt;
      return because(entry, "is not a folder");
    }
    if (!owned_by_user_or_root(info)) return because(entry, "belongs to another user");
    if (writable_by_others(info) && (info.st_mode & S_ISVTX) == 0) return because(entry, "may be written by group or others");
    here = entry;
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
