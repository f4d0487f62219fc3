#pragma once
// Which package of a release this build takes. The manifest names packages by operating system
// and processor joined by "-", optionally followed by the installer kind: this build looks for
// "linux-<processor>-run" (a self-contained installer) first, then "linux-<processor>".

#include <array>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "update/release_manifest.hpp"

namespace quorvel::update {

#if defined(__x86_64__)
inline constexpr std::string_view processor = "x86_64";
#elif defined(__aarch64__)
inline constexpr std::string_view processor = "aarch64";
#elif defined(__i386__)
inline constexpr std::string_view processor = "i686";
#elif defined(__arm__)
inline constexpr std::string_view processor = "armv7";
#else
#error "no update platform name for this processor"
#endif

// The keys tried, in order.
std::array<std::string, 2> platform_keys();

// The package of the first key the manifest names, or the top-level package of a manifest
// without platforms; fails when there is none for this platform.
Result<PackageEntry> choose_package(const ReleaseManifest& manifest);

}  // namespace quorvel::update
