#pragma once

#include "app/dispatcher.hpp"
#include "desktop/command_router.hpp"

namespace quorvel::desktop {

// The program's dispatcher as the window calls it.
Dispatcher window_dispatcher(app::Dispatcher dispatcher);

}  // namespace quorvel::desktop
