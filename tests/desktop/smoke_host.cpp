// Test host for the desktop smoke test: the window program with a test page and the program's
// dispatcher, plus test commands that echo their arguments, emit an event from a worker thread,
// answer from a worker after a delay and print the page's report to standard output.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/dispatcher.hpp"
#include "commands/registry.hpp"
#include "desktop/app_context.hpp"
#include "desktop/setup_hook.hpp"
#include "desktop/window_dispatcher.hpp"
#include "desktop/window_program.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::desktop {
extern const PageFileTable smoke_pages;
}

namespace {

using namespace quorvel;

std::string text_member(const wire::InvokeArguments& args, std::string_view key) {
  const auto value = wire::arguments_value(args);
  const auto* member = value.find(key);
  return member && member->is_string() ? member->as_string() : std::string();
}

}  // namespace

int main() {
  auto events = std::make_shared<desktop::ShellEventSink>();
  app::AppHandle app(app::Settings{}, events);
  const auto program = desktop::window_dispatcher(app::Dispatcher(app, commands::registry()));
  desktop::Dispatcher dispatcher = [&events, program](std::string command, wire::InvokeArguments args,
                                                      shell::Reply reply) {
    if (command == "smoke_echo") {
      if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&args)) {
        reply({true, "{\"bytes\":" + std::to_string(bytes->size()) + "}"});
      } else {
        reply({true, wire::write_value(wire::arguments_value(args))});
      }
    } else if (command == "smoke_answer") {
      // Answers with the text it is given as it is, valid JSON or not; "\xff" stands for a byte
      // that is no UTF-8.
      std::string json = text_member(args, "json");
      for (size_t at = json.find("\\xff"); at != std::string::npos; at = json.find("\\xff", at)) json.replace(at, 4, "\xff");
      reply({text_member(args, "as") != "rejection", json});
    } else if (command == "smoke_emit") {
      std::thread([events, event = text_member(args, "event"), payload = text_member(args, "payload")] {
        events->emit(event, payload);
      }).detach();
      reply({true, "null"});
    } else if (command == "smoke_later") {
      // Answers from a worker after a while: the page may have gone or navigated by then.
      const auto value = wire::arguments_value(args);
      const auto* ms = value.find("ms");
      const auto delay = std::chrono::milliseconds(ms && ms->is_unsigned() ? ms->as_unsigned() : 0);
      std::thread([events, reply = std::move(reply), delay] {
        std::this_thread::sleep_for(delay);
        events->emit("smoke:late", "late");
        reply({true, "\"late\""});
      }).detach();
    } else if (command == "smoke_report") {
      std::cout << "SMOKE-REPORT " << text_member(args, "report") << std::endl;
      reply({true, "null"});
    } else {
      return program(std::move(command), std::move(args), std::move(reply));
    }
    return true;
  };
  auto context = desktop::build_app_context_on_thread(desktop::PageFiles(desktop::smoke_pages));
  if (!context) return 101;
  const int code = desktop::run_window_program(
      *context, std::move(dispatcher), [&app](shell::Shell& shell) { desktop::setup_hook(shell, app); }, *events);
  std::fflush(nullptr);
  std::_Exit(code);
}
