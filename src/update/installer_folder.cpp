#include "update/installer_folder.hpp"

#include <sys/statvfs.h>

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

// None when programs may be started from `folder`, else why not, naming it. Told by the mount's
// flags before anything is written: a start that fails with EACCES could as well be a security
// policy refusing this installer, which another folder must not get around. A folder whose file
// system cannot be asked (it does not exist, say) is no place for the installer either.
std::optional<std::string> cannot_start_programs_reason(const std::filesystem::path& folder) {
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) {
    return folder.string() + " cannot be examined: " + platform::system_error_text(errno);
  }
  if ((info.f_flag & ST_NOEXEC) != 0) return folder.string() + " is on a file system mounted noexec";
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
  if (auto reason = cannot_start_programs_reason(*cache)) return refused(*reason);
  return *cache;
}

}  // namespace

Result<std::filesystem::path> installer_root(const platform::Environment& env) {
  const auto temp = temporary_folder(env);
  auto refusal = platform::untrusted_folder_reason(temp);
  if (!refusal) refusal = cannot_start_programs_reason(temp);
  if (!refusal) return temp;
  auto cache = private_cache_folder(env);
  // Why the temporary folder was passed over matters only when nothing else would do.
  if (!cache) return Err{cache.error() + "; the temporary folder " + temp.string() + " was refused: " + *refusal};
  return cache;
}

}  // namespace quorvel::update
