#pragma once
// The per-user folders the program keeps its files in.

#include <filesystem>
#include <optional>

#include "platform/environment.hpp"

namespace quorvel::platform {

// The configuration folder: `$XDG_CONFIG_HOME/Veltrano/Quorvel/config`, or
// `$HOME/.config/Veltrano/Quorvel/config` when XDG_CONFIG_HOME is unset, empty or relative
// (relative values are to be ignored). None when neither gives an absolute folder.
// The folder is only named here, not created.
std::optional<std::filesystem::path> config_folder(const Environment& env = process_environment());

// The program's cache folder: `$XDG_CACHE_HOME/tovk.veltrano.quorvel`, or
// `$HOME/.cache/tovk.veltrano.quorvel` when XDG_CACHE_HOME is unset, empty or relative (the folder
// the window keeps its web cache in). None when neither gives an absolute folder. Only named here.
std::optional<std::filesystem::path> cache_folder(const Environment& env = process_environment());

}  // namespace quorvel::platform
