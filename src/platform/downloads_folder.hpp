#pragma once
// The user's Downloads folder as the XDG user directories name it: XDG_DOWNLOAD_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs when that variable is unset),
// else $HOME/Downloads. The folder is only named here, not created.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quorvel::platform {

// Looks the variables up in the process environment.
std::optional<std::filesystem::path> downloads_folder();

// The same lookup with the environment supplied by the caller (a missing variable answers none).
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::filesystem::path> downloads_folder(const EnvironmentLookup& environment);

}  // namespace quorvel::platform
