// quorvel-headless: the program's commands over standard input and output, for integration tests
// and scripting (see host.hpp for the protocol). At the end of the input it waits for every
// answer, then exits 0 without waiting for long-running tasks such as streams.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/dispatcher.hpp"
#include "app/settings.hpp"
#include "app/wipe.hpp"
#include "commands/registry.hpp"
#include "headless/event_lines.hpp"
#include "headless/host.hpp"
#include "headless/line_output.hpp"

int main() {
  using namespace quorvel;
  // A reader that goes away must not kill us in the middle of an answer.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);

  auto loaded = app::load_process_settings();
  for (const auto& problem : loaded.problems) std::fprintf(stderr, "quorvel-headless: %s\n", problem.c_str());

  auto out = std::make_shared<headless::LineOutput>(stdout);
  app::AppHandle app(std::move(loaded.settings), std::make_shared<headless::EventLines>(out));
  app::Dispatcher dispatcher(app, commands::registry());
  headless::Host host(dispatcher, out);

  std::string line;
  while (std::getline(std::cin, line)) {
    host.handle_line(line);
    app::wipe_text(line);  // a login line carries a password
  }
  host.wait_for_answers();

  // Tasks that never end (streams) may still run: leave without joining or destroying anything.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}
