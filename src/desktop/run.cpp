#include "desktop/run.hpp"

#include <iostream>

#include "desktop/app_context.hpp"
#include "desktop/setup_hook.hpp"
#include "desktop/window_program.hpp"

namespace quorvel::desktop {

extern const PageFileTable quorvel_page_files;

int run() {
  // Registration, in order: the session state and the dispatcher with the event sink it emits
  // through, then the setup hook.
  ShellEventSink events;
  Dispatcher dispatcher;  // no command of ours yet: every name is answered "Command {} not found"

  auto context = build_app_context_on_thread(PageFiles(quorvel_page_files));
  if (!context) {
    std::cerr << context.error() << std::endl;
    return 101;
  }
  return run_window_program(*context, std::move(dispatcher), setup_hook, events);
}

}  // namespace quorvel::desktop
