#pragma once
// The user's Downloads folder as the XDG user directories name it: XDG_DOWNLOAD_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs when that variable is unset),
// else $HOME/Downloads. The folder is only named here, not created.

#include <filesystem>
#include <optional>

#include "platform/environment.hpp"

namespace quorvel::platform {

// None when neither the user-dirs file nor HOME gives an absolute folder.
std::optional<std::filesystem::path> downloads_folder(const Environment& env = process_environment());

}  // namespace quorvel::platform
