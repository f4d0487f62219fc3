#include "desktop/setup_hook.hpp"

#include "desktop/host_config.hpp"

namespace quorvel::desktop {

void setup_hook(shell::Shell& shell) {
  // A missing window only skips the title.
  shell.set_title(main_window.label, window_title);
  // The start-up update check is spawned here, detached on the task runtime, once it exists.
}

}  // namespace quorvel::desktop
