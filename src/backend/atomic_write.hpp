#pragma once
// Writes a whole file so that the name only ever shows a complete file: the bytes go into a fresh
// temporary file beside the target, which is then renamed over it. A failed write leaves the
// earlier file untouched, and whatever sits at the name (a symbolic link included) is replaced,
// never followed.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/result.hpp"

namespace quorvel::backend {

// The error is the operating system's text for the step that failed.
Status write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace quorvel::backend
