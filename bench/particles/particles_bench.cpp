// The particle animation of the traffic map in the real window: the window program with a page
// that holds the animation script and a probe (page/probe.js) that drives it at fixed particle
// counts and reports frame rates and script time per frame. Needs a display; run.sh starts it.

#include <cstdio>
#include <iostream>

#include "app/dispatcher.hpp"
#include "commands/registry.hpp"
#include "desktop/app_context.hpp"
#include "desktop/setup_hook.hpp"
#include "desktop/window_dispatcher.hpp"
#include "desktop/window_program.hpp"

namespace quorvel::desktop {
extern const PageFileTable particle_pages;
}

int main() {
  using namespace quorvel;
  auto events = std::make_shared<desktop::ShellEventSink>();
  app::AppHandle app(app::Settings{}, events);
  const auto program = desktop::window_dispatcher(app::Dispatcher(app, commands::registry()));
  desktop::Dispatcher dispatcher = [program](std::string command, wire::InvokeArguments args, shell::Reply reply) {
    if (command == "particles_report") {
      const wire::Value value = wire::arguments_value(args);
      const auto* report = value.find("report");
      std::cout << "PARTICLES " << (report && report->is_string() ? report->as_string() : "{}") << std::endl;
      reply({true, "null"});
      return true;
    }
    if (command == "particles_done") {
      std::fflush(nullptr);
      std::_Exit(0);
    }
    return program(std::move(command), std::move(args), std::move(reply));
  };
  auto context = desktop::build_app_context_on_thread(desktop::PageFiles(desktop::particle_pages));
  if (!context) return 101;
  const int code = desktop::run_window_program(
      *context, std::move(dispatcher), [&app](shell::Shell& shell) { desktop::setup_hook(shell, app); }, *events);
  std::fflush(nullptr);
  std::_Exit(code);
}
