// The cost of one command call: in process (inline and as a task) and through quorvel-headless,
// the way the integration tests and scripts reach the commands.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "app/dispatcher.hpp"
#include "commands/registry.hpp"

namespace {

using namespace quorvel;

// Waits for one answer at a time.
struct OneAnswer {
  std::mutex mutex;
  std::condition_variable arrived;
  bool done = false;

  app::Responder responder() {
    return [this](app::Reply) {
      std::lock_guard lock(mutex);
      done = true;
      arrived.notify_one();
    };
  }
  void wait() {
    std::unique_lock lock(mutex);
    arrived.wait(lock, [&] { return done; });
    done = false;
  }
};

void InlineCurrentUser(benchmark::State& state) {
  app::AppHandle app({}, nullptr);
  app.auth_state().store(identity::AuthSession{"anna", {"staff", "ops"}, "device", 0});
  app::Dispatcher dispatcher(app, commands::registry());
  OneAnswer answer;
  for (auto _ : state) {
    dispatcher.invoke_handler(app::Invocation{"current_user", wire::Object{}, answer.responder()});
    answer.wait();
  }
}
BENCHMARK(InlineCurrentUser);

// A task command that does nothing: what the pool hand-over and argument reading cost.
void TaskRoundTrip(benchmark::State& state) {
  app::CommandRegistry registry;
  registry.add({"list_orders", {{"archived", app::ArgumentType::boolean}},
                [](const app::AppHandle&, const app::CommandArguments&) -> app::CommandOutcome { return app::json_null(); }});
  app::Dispatcher dispatcher(app::AppHandle({}, nullptr), std::move(registry));
  OneAnswer answer;
  for (auto _ : state) {
    dispatcher.invoke_handler(
        app::Invocation{"list_orders", wire::Object{{"archived", true}}, answer.responder()});
    answer.wait();
  }
  // Calls one after another should not need more than a couple of workers.
  state.counters["workers"] = static_cast<double>(dispatcher.app().runtime().worker_count());
}
BENCHMARK(TaskRoundTrip)->UseRealTime();

// One request line to a running quorvel-headless and its answer line back.
void HeadlessRoundTrip(benchmark::State& state) {
  signal(SIGPIPE, SIG_IGN);
  int to_child[2], from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) {
    state.SkipWithError("pipe failed");
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  char program[] = QUORVEL_HEADLESS;
  char* argv[] = {program, nullptr};
  char* envp[] = {nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  close(to_child[0]);
  close(from_child[1]);
  if (spawned != 0) {
    state.SkipWithError("cannot start quorvel-headless");
    return;
  }
  std::FILE* answers = fdopen(from_child[0], "r");
  const std::string request = "{\"id\":1,\"cmd\":\"current_user\",\"args\":{}}\n";
  char line[256];
  for (auto _ : state) {
    if (write(to_child[1], request.data(), request.size()) != static_cast<ssize_t>(request.size()) ||
        std::fgets(line, sizeof line, answers) == nullptr) {
      state.SkipWithError("quorvel-headless went away");
      break;
    }
  }
  close(to_child[1]);
  std::fclose(answers);
  int status = 0;
  waitpid(pid, &status, 0);
}
BENCHMARK(HeadlessRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
