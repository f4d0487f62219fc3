// How long the page in the real window (WebKitGTK) takes to handle one heavy gateway frame:
// reading it and updating the visible view, style and layout included. The window program with
// a copy of the page whose start page carries probe.js; this host answers the sign-in, emits the
// frames of a file (one frame a line) when the probe asks, and writes the probe's report to a file.
//
//   bench/page/gateway_frame_window.sh        (makes the frames, runs this on a virtual display)
//   gateway_page_bench FRAMES.jsonl REPORT.json

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/dispatcher.hpp"
#include "commands/registry.hpp"
#include "desktop/app_context.hpp"
#include "desktop/setup_hook.hpp"
#include "desktop/window_dispatcher.hpp"
#include "desktop/window_program.hpp"

namespace quorvel::desktop {
extern const PageFileTable gateway_bench_pages;
}

namespace {

using namespace quorvel;

// The page's arguments arrive as call arguments (read from JSON text), in-process ones as a value.
std::string text_member(const wire::InvokeArguments& args, std::string_view key) {
  const wire::Value value = wire::arguments_value(args);
  const auto* member = value.find(key);
  return member && member->is_string() ? member->as_string() : std::string();
}

std::uint64_t count_member(const wire::InvokeArguments& args, std::string_view key) {
  const wire::Value value = wire::arguments_value(args);
  const auto* member = value.find(key);
  return member && member->is_unsigned() ? member->as_unsigned() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gateway_page_bench FRAMES.jsonl REPORT.json\n";
    return 2;
  }
  const std::string report_path = argv[2];
  std::vector<std::string> frames;
  std::ifstream in(argv[1]);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) frames.push_back(line);
  }
  if (frames.empty()) {
    std::cerr << "gateway_page_bench: no frames in " << argv[1] << "\n";
    return 2;
  }

  auto events = std::make_shared<desktop::ShellEventSink>();
  app::AppHandle app(app::Settings{}, events);
  const auto program = desktop::window_dispatcher(app::Dispatcher(app, commands::registry()));
  desktop::Dispatcher dispatcher = [&frames, &report_path, events, program](std::string command, wire::InvokeArguments args,
                                                               shell::Reply reply) {
    if (command == "login") {
      reply({true, R"({"username":"bench","groups":[]})"});
    } else if (command == "start_netz_stream") {
      reply({true, "null"});
    } else if (command == "bench_frame") {
      events->emit("netz:state", frames[count_member(args, "n") % frames.size()]);
      reply({true, "null"});
    } else if (command == "bench_report") {
      // Into a file of its own: the session's standard output passes through a filter that may
      // still be writing when the session ends.
      std::ofstream(report_path) << text_member(args, "report") << '\n';
      std::_Exit(0);
    } else {
      return program(std::move(command), std::move(args), std::move(reply));
    }
    return true;
  };
  auto context = desktop::build_app_context_on_thread(desktop::PageFiles(desktop::gateway_bench_pages));
  if (!context) return 101;
  return desktop::run_window_program(
      *context, std::move(dispatcher), [&app](shell::Shell& shell) { desktop::setup_hook(shell, app); }, *events);
}
