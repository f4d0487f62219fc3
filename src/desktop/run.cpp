#include "desktop/run.hpp"

#include <memory>

#include "app/dispatcher.hpp"
#include "app/settings.hpp"
#include "base/error_line.hpp"
#include "commands/registry.hpp"
#include "desktop/app_context.hpp"
#include "desktop/setup_hook.hpp"
#include "desktop/window_dispatcher.hpp"
#include "desktop/window_program.hpp"

namespace quorvel::desktop {

extern const PageFileTable quorvel_page_files;

int run() {
  // Registration, in order: the session state (empty) with the settings and the event sink the
  // commands emit through, then the command dispatcher; the setup hook is handed over below.
  auto loaded = app::load_process_settings();
  for (const auto& problem : app::settings_report(loaded)) write_error_line({"quorvel: ", problem});
  auto events = std::make_shared<ShellEventSink>();
  app::AppHandle app(std::move(loaded.settings), events);
  app::Dispatcher dispatcher(app, commands::registry());

  auto context = build_app_context_on_thread(PageFiles(quorvel_page_files));
  if (!context) {
    write_error_line({context.error()});
    return 101;
  }
  return run_window_program(*context, window_dispatcher(std::move(dispatcher)),
                            [&app](shell::Shell& shell) { setup_hook(shell, app); }, *events);
}

}  // namespace quorvel::desktop
