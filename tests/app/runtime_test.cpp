/*
 * Exercises the worker pool of Runtime and its separate path for long-running work. Tasks given to
 * spawn go to workers whose number grows while tasks block, stops at a bound and falls back to the
 * core once they are idle; spawn_long_running bypasses the pool. Several tests hold their tasks at
 * a promise through copies of one shared future, inspect the pool and then release them.
 */
#include "app/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace quorvel::app {
namespace {

using namespace std::chrono_literals;

// Polls `condition` for up to two seconds.
template <class F>
bool eventually(F condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  // One last look, for a condition that came true during the final sleep.
  return condition();
}

TEST(Runtime, ABlockedTaskDoesNotHoldBackTheNext) {
  Runtime runtime(1);
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<void> second_ran;

  // Occupies the single core worker, so the second task can run only if the pool adds another.
  runtime.spawn([released] { released.wait(); });
  runtime.spawn([&] { second_ran.set_value(); });
  EXPECT_EQ(second_ran.get_future().wait_for(5s), std::future_status::ready);
  release.set_value();
}

TEST(Runtime, ThePoolStopsGrowingAtItsBoundAndQueuesTheRest) {
  constexpr std::size_t bound = 3;
  constexpr int tasks = 40;
  Runtime runtime(1, 30s, bound);
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<int> running = 0, most = 0, done = 0;
  for (int i = 0; i < tasks; ++i) {
    ASSERT_TRUE(runtime.spawn([&, released] {
      const int now = ++running;
      // Raises most to now unless another task has already set it higher. A failed exchange
      // reloads seen, so the loop ends once now no longer exceeds it.
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      released.wait();
      --running;
      ++done;
    }));
  }
  // With the bound at 3, three tasks block at the promise and the other 37 stay queued until the
  // release.
  ASSERT_TRUE(eventually([&] { return running == static_cast<int>(bound); }));
  EXPECT_EQ(runtime.worker_count(), bound);
  release.set_value();
  ASSERT_TRUE(eventually([&] { return done == tasks; }));
  EXPECT_EQ(most, static_cast<int>(bound));
  EXPECT_LE(runtime.worker_count(), bound);
}

TEST(Runtime, LongRunningWorkTakesNoPoolWorker) {
  Runtime runtime(1);
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<void> started;
  ASSERT_TRUE(runtime.spawn_long_running([&started, released] {
    started.set_value();
    released.wait();
  }));
  ASSERT_EQ(started.get_future().wait_for(5s), std::future_status::ready);
  // Nothing was given to spawn, so the pool has not started even its core worker.
  EXPECT_EQ(runtime.worker_count(), 0u);
  release.set_value();
}

// A system that starts no more threads.
void refuse_thread(std::function<void()>) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST(Runtime, WithoutThreadsLongRunningWorkDoesNotRunAndSaysWhy) {
  // The last argument replaces the way threads are started, so each attempt fails as if the system
  // had run out.
  Runtime runtime(1, 30s, Runtime::kMaxWorkers, refuse_thread);
  bool ran = false;
  const auto started = runtime.spawn_long_running([&ran] { ran = true; });
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), std::make_error_code(std::errc::resource_unavailable_try_again).message());
  EXPECT_FALSE(ran);  // neither here nor anywhere: it may never end
  // A command's task is short: with no worker at all it runs here rather than be lost.
  EXPECT_TRUE(runtime.spawn([&ran] { ran = true; }));
  // ran needs no lock or wait, since the task has finished on this thread before spawn returns.
  EXPECT_TRUE(ran);
}

TEST(Runtime, IdleWorkersBeyondTheCoreRetire) {
  Runtime runtime(2, 50ms);
  constexpr int burst = 12;
  std::atomic<int> waiting = 0;
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<int> done = 0;
  for (int i = 0; i < burst; ++i) {
    runtime.spawn([&, released] {
      ++waiting;
      released.wait();
      ++done;
    });
  }
  ASSERT_TRUE(eventually([&] { return waiting == burst; }));
  // All twelve tasks block at once, so each needs a worker of its own, ten beyond the core of 2.
  EXPECT_EQ(runtime.worker_count(), static_cast<std::size_t>(burst));
  release.set_value();
  ASSERT_TRUE(eventually([&] { return done == burst; }));
  // The surplus workers leave after 50 ms without work, so the count has to be polled.
  EXPECT_TRUE(eventually([&] { return runtime.worker_count() == 2; }));

  // The kept workers still take work.
  std::promise<void> ran;
  runtime.spawn([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
}

TEST(Runtime, DestroyingItNeverWaitsForRunningTasks) {
  auto release = std::make_shared<std::promise<void>>();
  // The future and the finished flag are shared with the task by value, because it is still
  // running when the runtime is gone.
  auto released = release->get_future().share();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::promise<void> started;
  {
    Runtime runtime;
    runtime.spawn([&started, released, finished] {
      started.set_value();
      released.wait();
      *finished = true;
    });
    ASSERT_EQ(started.get_future().wait_for(5s), std::future_status::ready);
  }  // the task is still blocked here
  EXPECT_FALSE(*finished);
  release->set_value();
  EXPECT_TRUE(eventually([&] { return finished->load(); }));
}

TEST(Runtime, ATaskThatThrowsEndsAloneAndTheWorkerGoesOn) {
  Runtime runtime(1);
  runtime.spawn([] { throw std::runtime_error("broken"); });
  std::promise<void> ran;
  runtime.spawn([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace quorvel::app
