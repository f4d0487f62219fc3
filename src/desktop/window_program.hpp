#pragma once
// The window program once its context is built: opens the shell and the window "main", runs the
// setup hook once and then the event loop until the window is closed.

#include <functional>

#include "desktop/app_context.hpp"
#include "desktop/command_router.hpp"
#include "desktop/shell_event_sink.hpp"

namespace quorvel::desktop {

using SetupHook = std::function<void(shell::Shell&)>;

// The process exit code: 0 once the window has been closed, 101 when the start fails (with the
// report on standard error).
int run_window_program(const AppContext& context, Dispatcher dispatcher, const SetupHook& setup, ShellEventSink& events);

}  // namespace quorvel::desktop
