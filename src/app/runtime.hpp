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

#include "base/result.hpp"

namespace quorvel::app {

using Task = std::function<void()>;

// Starts `body` on a detached thread of its own; throws std::system_error when the system cannot
// start one. The runtime's default is std::thread; tests give a starter that fails.
using ThreadStart = std::function<void(std::function<void()> body)>;
void start_detached_thread(std::function<void()> body);

class Runtime {
 public:
  static constexpr std::size_t kMaxWorkers = 256;

  // `keep_idle` workers stay after a burst; the rest retire after `idle_timeout` without work.
  explicit Runtime(std::size_t keep_idle = 4, std::chrono::milliseconds idle_timeout = std::chrono::seconds(30),
                   std::size_t max_workers = kMaxWorkers, ThreadStart start_thread = start_detached_thread);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs `task` on a pool worker: an idle one when there is one, else a new one while the pool
  // has room, else the next that becomes free. When no worker exists and none can be started,
  // the task runs here, on the caller's thread. False when the task could not even be queued (no
  // memory left): it has not run and will not run, and the caller still owns what it was for.
  bool spawn(Task task) noexcept;

  // Runs `task` on a detached thread of its own. Work that may never end is never run on the
  // caller's thread nor on a pool worker: when no thread can be started it does not run at all,
  // and the error says why.
  Result<void> spawn_long_running(Task task) noexcept;

  // The asynchronous wait of a task: tasks run on threads of their own, so this blocks only the task.
  static void sleep_for(std::chrono::milliseconds duration);

  // Workers alive right now (busy or idle); for tests and benchmarks.
  std::size_t worker_count() const;

 private:
  struct Pool;
  std::shared_ptr<Pool> pool_;
};

}  // namespace quorvel::app
