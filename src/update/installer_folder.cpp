#include "update/installer_folder.hpp"

#include <sys/statvfs.h>

#include "platform/known_folders.hpp"
#include "platform/private_files.hpp"

namespace quorvel::update {
namespace {

std::filesystem::path temporary_folder(const platform::Environment& env) {
  const auto tmpdir = env("TMPDIR");
  if (tmpdir && std::filesystem::path(*tmpdir).is_absolute()) return *tmpdir;
  return "/tmp";
}

// Told by the mount's flags before anything is written: a start that fails with EACCES could as
// well be a security policy refusing this installer, which another folder must not get around.
bool may_start_programs(const std::filesystem::path& folder) {
  struct statvfs info {};
  return statvfs(folder.c_str(), &info) != 0 || (info.f_flag & ST_NOEXEC) == 0;
}

}  // namespace

Result<std::filesystem::path> installer_root(const platform::Environment& env) {
  auto temp = temporary_folder(env);
  if (!platform::untrusted_folder_reason(temp) && may_start_programs(temp)) return temp;
  auto cache = platform::cache_folder(env);
  if (!cache) {
    return Err{std::string("no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set)")};
  }
  if (auto made = platform::create_private_folders(*cache); !made) return Err{std::move(made).error()};
  return *cache;
}

}  // namespace quorvel::update
