#include "update/installer_folder.hpp"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/atomic_file.hpp"
#include "platform/known_folders.hpp"
#include "platform/private_files.hpp"

namespace quorvel::update {
namespace {

std::filesystem::path temporary_folder(const platform::Environment& env) {
  const auto tmpdir = env("TMPDIR");
  if (tmpdir && std::filesystem::path(*tmpdir).is_absolute()) return *tmpdir;
  return "/tmp";
}

// None when an installer can be written into `folder` and started from there, else why not,
// naming it. Told by the mount's flags and the user's rights before anything is written: a start
// that fails with EACCES could as well be a security policy refusing this installer, which another
// folder must not get around.
std::optional<std::string> cannot_hold_installer_reason(const std::filesystem::path& folder) {
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) {
    return folder.string() + " cannot be examined: " + platform::system_error_text(errno);
  }
  if ((info.f_flag & ST_NOEXEC) != 0) return folder.string() + " is on a file system mounted noexec";
  if ((info.f_flag & ST_RDONLY) != 0) return folder.string() + " is on a file system mounted read-only";
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return folder.string() + " cannot be written into: " + platform::system_error_text(errno);
  }
  return std::nullopt;
}

// The program's folder in the user's cache folder, made private when it is missing, or why it
// cannot take the installer.
Result<std::filesystem::path> private_cache_folder(const platform::Environment& env) {
  auto cache = platform::cache_folder(env);
  if (!cache) {
    return Err{std::string("no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set)")};
  }
  const auto refused = [&](const std::string& why) {
    return Err{"the cache folder " + cache->string() + " cannot be used: " + why};
  };
  if (auto made = platform::create_private_folders(*cache); !made) return refused(made.error());
  if (auto reason = cannot_hold_installer_reason(*cache)) return refused(*reason);
  return *cache;
}

}  // namespace

Result<std::filesystem::path> installer_root(const platform::Environment& env, const TemporaryFolderSeen& seen) {
  const auto temp = temporary_folder(env);
  // Seen and judged at once: a folder that is not there yet is passed over, never trusted and then
  // used once someone else has made it.
  auto refusal = platform::untrusted_existing_folder_reason(temp);
  if (seen) seen(temp);
  if (!refusal) refusal = cannot_hold_installer_reason(temp);
  if (!refusal) return temp;
  auto cache = private_cache_folder(env);
  // Why the temporary folder was passed over matters only when nothing else would do.
  if (!cache) return Err{cache.error() + "; the temporary folder " + temp.string() + " was refused: " + *refusal};
  return cache;
}

}  // namespace quorvel::update
