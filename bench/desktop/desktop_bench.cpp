// Start-up to first paint and invoke round trip of the window program, beside a bare WebKitGTK
// window loading the same page. Every iteration starts a fresh process (this executable again,
// in child mode), so start-up is measured cold from the spawn to the page's first painted frame.
//
//   xvfb-run -a dbus-run-session -- build/bench/desktop/desktop_bench

#include <benchmark/benchmark.h>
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
#include <optional>
#include <string>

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
  desktop::Dispatcher dispatcher = [program](std::string command, app::InvokeArguments args, shell::Reply reply) {
    if (command == "bench_painted") {
      std::printf("painted\n");
      std::fflush(stdout);
      reply({true, "null"});
      return true;
    }
    if (command == "bench_round_trips") {
      const auto& a = std::get<wire::Value>(args);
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

std::optional<ChildRun> run_child(const char* mode) {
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

void startup_to_first_paint(benchmark::State& state, const char* mode) {
  for (auto _ : state) {
    const auto run = run_child(mode);
    if (!run) {
      state.SkipWithError("the window did not report its first paint (is there a display?)");
      break;
    }
    state.SetIterationTime(run->seconds_to_paint);
  }
}

void invoke_round_trip(benchmark::State& state, const char* mode) {
  for (auto _ : state) {
    const auto run = run_child(mode);
    if (!run) {
      state.SkipWithError("the window did not report its round trips (is there a display?)");
      break;
    }
    state.SetIterationTime(run->nanoseconds_per_invoke * 1e-9);
  }
}

BENCHMARK_CAPTURE(startup_to_first_paint, quorvel, "program")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startup_to_first_paint, bare_webkitgtk, "bare")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(invoke_round_trip, quorvel, "program")->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(invoke_round_trip, bare_webkitgtk, "bare")->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--child=program") == 0) {
    const int code = run_program_window();
    std::fflush(nullptr);
    std::_Exit(code);
  }
  if (argc == 2 && std::strcmp(argv[1], "--child=bare") == 0) return run_bare_window(BENCH_DIST);

  // Site data of the benchmark windows goes to a folder of its own, not the user's.
  char folder[] = "/tmp/quorvel-bench-XXXXXX";
  if (mkdtemp(folder)) {
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("XDG_CACHE_HOME", folder, 1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::string cleanup = std::string("rm -rf '") + folder + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
