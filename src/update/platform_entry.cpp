/*
 * Picks a release's package by exact key, the more specific name first; a top-level package is
 * taken before any key is tried.
 */
#include "update/platform_entry.hpp"

namespace quorvel::update {

// On x86_64 this gives "linux-x86_64-run", then "linux-x86_64"; choose_package relies on that
// order.
std::array<std::string, 2> platform_keys() {
  const std::string platform = "linux-" + std::string(processor);
  return {platform + "-run", platform};
}

Result<PackageEntry> choose_package(const ReleaseManifest& manifest) {
  if (manifest.single) return *manifest.single;
  const auto keys = platform_keys();
  for (const auto& key : keys) {
    if (auto it = manifest.platforms.find(key); it != manifest.platforms.end()) return it->second;
  }
  return Err{"the release manifest has no package for " + keys[0] + " or " + keys[1]};
}

}  // namespace quorvel::update
