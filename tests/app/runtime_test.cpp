#include "app/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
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
  return condition();
}

TEST(Runtime, ABlockedTaskDoesNotHoldBackTheNext) {
  Runtime runtime(1);
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<void> second_ran;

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
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      released.wait();
      --running;
      ++done;
    }));
  }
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
  runtime.spawn_long_running([&started, released] {
    started.set_value();
    released.wait();
  });
  ASSERT_EQ(started.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(runtime.worker_count(), 0u);
  release.set_value();
}

TEST(Runtime, ASingleTaskRunsAloneUntilItEnds) {
  Runtime runtime(1);
  std::atomic<int> started = 0;
  auto release = std::make_shared<std::promise<void>>();
  auto released = release->get_future().share();
  const auto blocking = [&started, released] {
    ++started;
    released.wait();
  };
  EXPECT_TRUE(runtime.spawn_single("stream", blocking));
  EXPECT_FALSE(runtime.spawn_single("stream", blocking));  // it runs: nothing more starts
  EXPECT_TRUE(runtime.spawn_single("update", blocking));   // another name runs beside it
  ASSERT_TRUE(eventually([&] { return started == 2; }));
  EXPECT_EQ(runtime.worker_count(), 0u);

  // Once it has ended, by returning or by an exception, its name starts a task again.
  release->set_value();
  EXPECT_TRUE(eventually([&] { return runtime.spawn_single("stream", [] { throw std::runtime_error("broken"); }); }));
  std::promise<void> ran;
  EXPECT_TRUE(eventually([&] { return runtime.spawn_single("stream", [&ran] { ran.set_value(); }); }));
  EXPECT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(started, 2);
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
  EXPECT_EQ(runtime.worker_count(), static_cast<std::size_t>(burst));
  release.set_value();
  ASSERT_TRUE(eventually([&] { return done == burst; }));
  EXPECT_TRUE(eventually([&] { return runtime.worker_count() == 2; }));

  // The kept workers still take work.
  std::promise<void> ran;
  runtime.spawn([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
}

TEST(Runtime, DestroyingItNeverWaitsForRunningTasks) {
  auto release = std::make_shared<std::promise<void>>();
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
