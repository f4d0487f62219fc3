// quorvel-headless: the program's commands over standard input and output, for integration tests
// and scripting (see host.hpp for the protocol). At the end of the input it waits for every
// answer, then exits 0 without waiting for long-running tasks such as streams.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/dispatcher.hpp"
#include "app/settings.hpp"
#include "base/error_line.hpp"
#include "commands/registry.hpp"
#include "crypto/secret_bytes.hpp"
#include "headless/event_lines.hpp"
#include "headless/host.hpp"
#include "headless/input_lines.hpp"
#include "headless/line_output.hpp"
#include "net/library_start.hpp"
#include "platform/private_memory.hpp"

int main() {
  using namespace quorvel;
  platform::keep_memory_private();
  crypto::reserve_secret_memory();
  if (!net::start_tls_libraries()) {
    quorvel::write_error_line({"quorvel-headless: libcurl/OpenSSL could not be set up"});
    return 1;
  }
  // A reader that goes away must not kill us in the middle of an answer.
  std::signal(SIGPIPE, SIG_IGN);

  auto loaded = app::load_process_settings();
  for (const auto& problem : app::settings_report(loaded)) quorvel::write_error_line({"quorvel-headless: ", problem});

  auto out = std::make_shared<headless::LineOutput>(stdout);
  app::AppHandle app(std::move(loaded.settings), std::make_shared<headless::EventLines>(out));
  app::Dispatcher dispatcher(app, commands::registry());
  headless::Host host(dispatcher, out);

  // Each line is wiped from the input buffer before the next is read: a login line carries a password.
  headless::InputLines input(STDIN_FILENO);
  while (auto line = input.next()) host.handle_line(*line);
  host.wait_for_answers();

  // Tasks that never end (streams) may still run: leave without joining or destroying anything.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}
