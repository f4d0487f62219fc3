/*
 * Builds the two per-user folder paths by putting a fixed relative tail under the first usable
 * base, the XDG variable before HOME. No file system access takes place, so a returned path may
 * not exist.
 */
#include "platform/known_folders.hpp"

namespace quorvel::platform {
namespace {

// Empty and relative values are treated like unset ones, which is what lets the callers move on to
// HOME.
std::optional<std::filesystem::path> absolute_variable(const Environment& env, const char* name) {
  auto value = env(name);
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> config_folder(const Environment& env) {
  // This tail has to stay relative, because joining an absolute path with `/` would discard the
  // base.
  const std::filesystem::path below = std::filesystem::path("Veltrano") / "Quorvel" / "config";
  if (auto base = absolute_variable(env, "XDG_CONFIG_HOME")) return *base / below;
  if (auto home = absolute_variable(env, "HOME")) return *home / ".config" / below;
  return std::nullopt;
}

std::optional<std::filesystem::path> cache_folder(const Environment& env) {
  const std::filesystem::path below = "tovk.veltrano.quorvel";
  if (auto base = absolute_variable(env, "XDG_CACHE_HOME")) return *base / below;
  if (auto home = absolute_variable(env, "HOME")) return *home / ".cache" / below;
  return std::nullopt;
}

}  // namespace quorvel::platform
