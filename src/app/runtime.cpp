#include "app/runtime.hpp"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/error_line.hpp"

namespace quorvel::app {
namespace {

// A task that fails by an exception ends there; the worker and the process go on.
void run_guarded(Task& task) noexcept {
  try {
    task();
  } catch (const std::exception& e) {
    write_error_line({"quorvel: a task ended by an internal error: ", e.what()});
  } catch (...) {
    write_error_line({"quorvel: a task ended by an internal error"});
  }
}

}  // namespace

struct Runtime::Pool {
  std::size_t keep_idle;
  std::size_t max_workers;
  std::chrono::milliseconds idle_timeout;

  std::mutex mutex;
  std::condition_variable work_arrived;
  std::deque<Task> queue;
  std::size_t workers = 0;
  std::size_t waiting = 0;  // workers blocked in wait, ready for the next task

  ThreadStart start_thread;

  static void work(std::shared_ptr<Pool> self) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      while (self->queue.empty()) {
        ++self->waiting;
        const bool woke = self->work_arrived.wait_for(lock, self->idle_timeout, [&] { return !self->queue.empty(); });
        --self->waiting;
        if (!woke && self->workers > self->keep_idle) {
          --self->workers;
          return;
        }
      }
      Task task = std::move(self->queue.front());
      self->queue.pop_front();
      lock.unlock();
      run_guarded(task);
      task = nullptr;  // release what the task captured before waiting for the next one
      lock.lock();
    }
  }
};

void start_detached_thread(std::function<void()> body) { std::thread(std::move(body)).detach(); }

Runtime::Runtime(std::size_t keep_idle, std::chrono::milliseconds idle_timeout, std::size_t max_workers,
                 ThreadStart start_thread)
    : pool_(std::make_shared<Pool>()) {
  pool_->start_thread = std::move(start_thread);
  pool_->keep_idle = keep_idle;
  pool_->idle_timeout = idle_timeout;
  pool_->max_workers = max_workers == 0 ? 1 : max_workers;
}

Runtime::~Runtime() = default;

bool Runtime::spawn(Task task) noexcept {
  std::unique_lock lock(pool_->mutex);
  try {
    pool_->queue.push_back(std::move(task));
  } catch (...) {
    return false;  // nothing was queued; the task is released with this frame
  }
  if (pool_->waiting >= pool_->queue.size()) {
    pool_->work_arrived.notify_one();
    return true;
  }
  if (pool_->workers >= pool_->max_workers) return true;  // the next free worker takes it
  ++pool_->workers;
  try {
    pool_->start_thread([pool = pool_] { Pool::work(pool); });
    return true;
  } catch (const std::exception& e) {
    --pool_->workers;
    if (pool_->workers > 0) return true;  // a busy worker takes the task when it is done
    // No worker at all and none can be made: run it here rather than lose it.
    write_error_line({"quorvel: cannot start a worker thread (", e.what(), "); running the task in place"});
  }
  Task in_place = std::move(pool_->queue.back());
  pool_->queue.pop_back();
  lock.unlock();
  run_guarded(in_place);
  return true;
}

Result<void> Runtime::spawn_long_running(Task task) noexcept {
  try {
    pool_->start_thread([task = std::move(task)]() mutable { run_guarded(task); });
    return {};
  } catch (const std::exception& e) {
    return Err{std::string(e.what())};
  } catch (...) {
    return Err{std::string("unknown error")};
  }
}

void Runtime::sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

std::size_t Runtime::worker_count() const {
  std::lock_guard lock(pool_->mutex);
  return pool_->workers;
}

}  // namespace quorvel::app
