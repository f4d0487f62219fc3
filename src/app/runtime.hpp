#pragma once
// Where commands run when they do not run on the caller's thread.
//
// Command tasks go to a pool that grows with demand: a task that blocks on the network holds its
// worker, and the next task gets a new one, so no command ever waits behind another. Idle workers
// beyond a small core retire after a while. Long-running work (a stream, the update check) gets a
// thread of its own and never occupies a pool worker.
//
// Nothing is joined: workers are detached and share the pool's state with the Runtime object, so
// the process may end while tasks still run, and destroying the Runtime never waits.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace quorvel::app {

using Task = std::function<void()>;

class Runtime {
 public:
  // `keep_idle` workers stay after a burst; the rest retire after `idle_timeout` without work.
  explicit Runtime(std::size_t keep_idle = 4, std::chrono::milliseconds idle_timeout = std::chrono::seconds(30));
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs `task` on a pool worker: an idle one when there is one, else a new one.
  void spawn(Task task);

  // Runs `task` on a detached thread of its own.
  void spawn_long_running(Task task);

  // The asynchronous wait of a task: tasks run on threads of their own, so this blocks only the task.
  static void sleep_for(std::chrono::milliseconds duration);

  // Workers alive right now (busy or idle); for tests and benchmarks.
  std::size_t worker_count() const;

 private:
  struct Pool;
  std::shared_ptr<Pool> pool_;
};

}  // namespace quorvel::app
