#pragma once

#include <string_view>

#include "app/app_handle.hpp"
#include "shell/shell.hpp"

namespace quorvel::desktop {

// The title once the window exists: the product and the version this program was built as.
inline constexpr std::string_view window_title = "Quorvel " QUORVEL_VERSION;

// Runs once, on the UI thread, right after the window "main" has been created: sets the title and
// starts the update check on a thread of its own.
void setup_hook(shell::Shell& shell, const app::AppHandle& app);

}  // namespace quorvel::desktop
