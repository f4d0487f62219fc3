#pragma once
// Where commands run when they do not run on the caller's thread.
//
// Command tasks go to a pool that grows with demand: a task that blocks on the network holds its
// worker, and the next task gets a new one, so no command waits behind another while the pool has
// room. The pool stops growing at `max_workers`: beyond that, tasks wait in a queue for the next
// free worker, so a flood of calls to a server that never answers ends in waiting, not in
// thousands of threads. Idle workers beyond a small core retire after a while. Long-running work
// (a stream, the update check) gets a thread of its own and never occupies a pool worker.
//
// Nothing is joined: workers are detached and share the pool's state with the Runtime object, so
// the process may end while tasks still run, and destroying the Runtime never waits.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace quorvel::app {

using Task = std::function<void()>;

class Runtime {
 public:
  static constexpr std::size_t kMaxWorkers = 256;

  // `keep_idle` workers stay after a burst; the rest retire after `idle_timeout` without work.
  explicit Runtime(std::size_t keep_idle = 4, std::chrono::milliseconds idle_timeout = std::chrono::seconds(30),
                   std::size_t max_workers = kMaxWorkers);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs `task` on a pool worker: an idle one when there is one, else a new one while the pool
  // has room, else the next that becomes free. When no worker exists and none can be started,
  // the task runs here, on the caller's thread. False when the task could not even be queued (no
  // memory left): it has not run and will not run, and the caller still owns what it was for.
  bool spawn(Task task) noexcept;

  // Runs `task` on a detached thread of its own (on a pool worker when no thread can be started).
  // False as for spawn.
  bool spawn_long_running(Task task) noexcept;

  // Long-running work of which only one may run at a time (the gateway stream): runs `task` as
  // spawn_long_running does unless a task spawned here under the same `name` still runs. True
  // when this call started it; false when one runs already, or when it could not be started.
  bool spawn_single(std::string_view name, Task task) noexcept;

  // The asynchronous wait of a task: tasks run on threads of their own, so this blocks only the task.
  static void sleep_for(std::chrono::milliseconds duration);

  // Workers alive right now (busy or idle); for tests and benchmarks.
  std::size_t worker_count() const;

 private:
  struct Pool;
  std::shared_ptr<Pool> pool_;
};

}  // namespace quorvel::app
