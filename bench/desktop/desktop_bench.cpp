// Start-up to first paint and invoke round trip of the window program, beside two bare WebKitGTK
// windows: one loading our page files, one a trivial page. Every run starts a fresh process (this
// executable again, in child mode), so start-up is measured cold from the spawn to the page's
// first painted frame. The three windows take turns (ours, bare with our page, bare with the
// trivial page, ours, ...), so that a machine busy with other work slows all of them alike; the
// medians and our ratios to each baseline are printed.
//
//   tests/window/session.sh build/bench/desktop/desktop_bench [RUNS]     (RUNS: 9 unless given)

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatcher.hpp"
#include "bare_window.hpp"
#include "commands/registry.hpp"
#include "desktop/app_context.hpp"
#include "desktop/setup_hook.hpp"
#include "desktop/window_dispatcher.hpp"
#include "desktop/window_program.hpp"

extern char** environ;

namespace quorvel::desktop {
extern const PageFileTable bench_pages;
}

namespace {

using namespace quorvel;

// The window program with the benchmark page: the program's dispatcher answers current_user;
// the probe's two reports are printed.
int run_program_window() {
  auto events = std::make_shared<desktop::ShellEventSink>();
  app::AppHandle app(app::Settings{}, events);
  const auto program = desktop::window_dispatcher(app::Dispatcher(app, commands::registry()));
  desktop::Dispatcher dispatcher = [program](std::string command, wire::InvokeArguments args, shell::Reply reply) {
    if (command == "bench_painted") {
      std::printf("painted\n");
      std::fflush(stdout);
      reply({true, "null"});
      return true;
    }
    if (command == "bench_round_trips") {
      const wire::Value a = wire::arguments_value(args);
      const double calls = a.find("calls")->is_unsigned() ? static_cast<double>(a.find("calls")->as_unsigned()) : 1;
      const auto* ms = a.find("ms");
      const double total = ms->is_double() ? ms->as_double() : static_cast<double>(ms->as_unsigned());
      std::printf("round_trip %.0f\n", total * 1e6 / calls);
      std::fflush(stdout);
      std::_Exit(0);
    }
    return program(std::move(command), std::move(args), std::move(reply));
  };
  auto context = desktop::build_app_context_on_thread(desktop::PageFiles(desktop::bench_pages));
  if (!context) return 101;
  return desktop::run_window_program(
      *context, std::move(dispatcher), [&app](shell::Shell& shell) { desktop::setup_hook(shell, app); }, *events);
}

struct ChildRun {
  double seconds_to_paint = 0;
  double nanoseconds_per_invoke = 0;
};

std::optional<ChildRun> run_child(const std::string& mode) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string self = "/proc/self/exe";
  std::string arg = std::string("--child=") + mode;
  char* argv[] = {self.data(), arg.data(), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return std::nullopt;
  }

  ChildRun run;
  std::string buffer;
  bool painted = false, done = false;
  while (!done) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) break;
    char chunk[256];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    for (size_t eol; (eol = buffer.find('\n')) != std::string::npos; buffer.erase(0, eol + 1)) {
      const std::string line = buffer.substr(0, eol);
      if (line == "painted") {
        run.seconds_to_paint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        painted = true;
      } else if (line.starts_with("round_trip ")) {
        run.nanoseconds_per_invoke = std::atof(line.c_str() + 11);
        done = true;
      }
    }
  }
  close(out[0]);
  if (!done) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!painted || !done) return std::nullopt;
  return run;
}

struct Window {
  const char* name;
  std::string mode;
  std::vector<double> paint_ms;
  std::vector<double> invoke_us;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--child=program") == 0) {
    const int code = run_program_window();
    std::fflush(nullptr);
    std::_Exit(code);
  }
  if (argc == 2 && std::strcmp(argv[1], "--child=bare") == 0) return run_bare_window(BENCH_DIST);
  if (argc == 2 && std::strcmp(argv[1], "--child=trivial") == 0) return run_bare_window(BENCH_TRIVIAL_DIST);
  const int runs = argc == 2 ? std::atoi(argv[1]) : 9;
  if (runs < 1) {
    std::cerr << "usage: desktop_bench [RUNS]" << std::endl;
    return 2;
  }

  // Site data of the benchmark windows goes to a folder of its own, not the user's.
  char folder[] = "/tmp/quorvel-bench-XXXXXX";
  if (mkdtemp(folder)) {
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("XDG_CACHE_HOME", folder, 1);
  }
  std::vector<Window> windows = {
      {"quorvel", "program", {}, {}},
      {"bare WebKitGTK, our page", "bare", {}, {}},
      {"bare WebKitGTK, trivial page", "trivial", {}, {}},
  };
  bool failed = false;
  for (int run = 0; run < runs && !failed; ++run) {
    for (auto& window : windows) {
      const auto result = run_child(window.mode);
      if (!result) {
        std::cerr << window.name << ": the window did not report its first paint and round trips (is there a display?)"
                  << std::endl;
        failed = true;
        break;
      }
      window.paint_ms.push_back(result->seconds_to_paint * 1e3);
      window.invoke_us.push_back(result->nanoseconds_per_invoke * 1e-3);
    }
  }
  if (!failed) {
    std::printf("%d runs of each window, taking turns; medians (quorvel's ratio to each baseline)\n", runs);
    std::printf("%-30s %26s %24s\n", "window", "start-up to first paint", "invoke round trip");
    const double our_paint = median(windows[0].paint_ms), our_invoke = median(windows[0].invoke_us);
    for (const auto& window : windows) {
      const double paint = median(window.paint_ms), invoke = median(window.invoke_us);
      if (&window == &windows[0]) {
        std::printf("%-30s %17.0f ms       %16.1f µs      \n", window.name, paint, invoke);
      } else {
        std::printf("%-30s %17.0f ms (%.2f) %16.1f µs (%.2f)\n", window.name, paint, our_paint / paint, invoke,
                    our_invoke / invoke);
      }
    }
  }
  std::string cleanup = std::string("rm -rf '") + folder + "'";
  return std::system(cleanup.c_str()) == 0 && !failed ? 0 : 1;
}
