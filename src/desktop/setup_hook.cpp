#include "desktop/setup_hook.hpp"

#include "base/error_line.hpp"
#include "desktop/host_config.hpp"
#include "update/update_check_task.hpp"

namespace quorvel::desktop {

void setup_hook(shell::Shell& shell, const app::AppHandle& app) {
  // A missing window only skips the title.
  shell.set_title(main_window.label, window_title);
  const auto& settings = app.settings();
  update::UpdateCheckSettings check{.updater = {.endpoint = settings.update_url,
                                                .public_key = settings.update_pubkey,
                                                .extra_ca = settings.extra_ca,
                                                .running_version = std::string(product_version)}};
  // Detached: nobody waits for it, and it never holds a command worker.
  auto started = app.runtime().spawn_long_running([check = std::move(check)] { update::update_check_task(check); });
  if (!started) write_error_line({"quorvel: the update check cannot start: ", started.error()});
}

}  // namespace quorvel::desktop
