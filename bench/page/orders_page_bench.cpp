// How long the orders screen in the real window (WebKitGTK) takes to show a list of 500 orders:
// from asking for the list (answered at once with the command's JSON answer) to the table laid
// out and painted. The window
// program with a copy of the page whose start page carries orders_probe.js; this host answers the
// sign-in and every "bestellungen_list" with the list in a file (the command's JSON answer), and
// prints the probe's report.
//
//   bench/page/orders_list_window.sh        (makes the list, runs this on a virtual display)

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/dispatcher.hpp"
#include "commands/registry.hpp"
#include "desktop/app_context.hpp"
#include "desktop/setup_hook.hpp"
#include "desktop/window_dispatcher.hpp"
#include "desktop/window_program.hpp"

namespace quorvel::desktop {
extern const PageFileTable orders_bench_pages;
}

int main(int argc, char** argv) {
  using namespace quorvel;
  if (argc != 2) {
    std::cerr << "usage: orders_page_bench LIST.json\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  const std::string list = text.str();
  if (list.empty()) {
    std::cerr << "orders_page_bench: no list in " << argv[1] << "\n";
    return 2;
  }

  auto events = std::make_shared<desktop::ShellEventSink>();
  app::AppHandle app(app::Settings{}, events);
  const auto program = desktop::window_dispatcher(app::Dispatcher(app, commands::registry()));
  desktop::Dispatcher dispatcher = [&list, program](std::string command, wire::InvokeArguments args,
                                                     shell::Reply reply) {
    if (command == "login") {
      reply({true, R"({"username":"bench","groups":[]})"});
    } else if (command == "start_netz_stream") {
      reply({true, "null"});
    } else if (command == "bestellungen_list") {
      reply({true, list});
    } else if (command == "bench_report") {
      const wire::Value value = wire::arguments_value(args);
      const auto* report = value.find("report");
      std::cout << (report && report->is_string() ? report->as_string() : std::string("{}")) << std::endl;
      std::fflush(nullptr);
      std::_Exit(0);
    } else {
      return program(std::move(command), std::move(args), std::move(reply));
    }
    return true;
  };
  auto context = desktop::build_app_context_on_thread(desktop::PageFiles(desktop::orders_bench_pages));
  if (!context) return 101;
  return desktop::run_window_program(
      *context, std::move(dispatcher), [&app](shell::Shell& shell) { desktop::setup_hook(shell, app); }, *events);
}
