#pragma once

#include <string_view>

#include "shell/shell.hpp"

namespace quorvel::desktop {

// The title once the window exists: fixed, not read from the configured version.
inline constexpr std::string_view window_title = "Quorvel 0.0.6";

// Runs once, on the UI thread, right after the window "main" has been created.
void setup_hook(shell::Shell& shell);

}  // namespace quorvel::desktop
