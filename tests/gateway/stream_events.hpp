#pragma once
// The stream's events as a page would receive them, gathered from any thread, and waiting on them.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel::gateway::testing {

struct Event {
  std::string name;
  std::string payload;
  bool operator==(const Event&) const = default;
};

inline void PrintTo(const Event& e, std::ostream* os) { *os << e.name << " " << ::testing::PrintToString(e.payload); }

// Reads until `done` holds of the reading or the limit has passed; gives the last reading.
template <class Read, class Done>
auto reading_when(Read read, Done done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto reading = read();
    if (done(reading) || std::chrono::steady_clock::now() > deadline) return reading;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Events as the page would receive them, from any thread.
class Events {
 public:
  void add(const std::string& name, const std::string& payload) {
    std::lock_guard lock(mutex_);
    events_.push_back({name, payload});
  }
  std::vector<Event> taken() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  // Waits until `count` events have arrived (or the limit passed) and gives them all.
  std::vector<Event> wait_for(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return wait_until([count](const std::vector<Event>& events) { return events.size() >= count; }, limit);
  }
  // Waits until `done` holds of the events so far (or the limit passed) and gives them all.
  template <class Done>
  std::vector<Event> wait_until(Done done, std::chrono::milliseconds limit) {
    return reading_when([this] {
      std::lock_guard lock(mutex_);
      return events_;
    }, done, limit);
  }

 private:
  std::mutex mutex_;
  std::vector<Event> events_;
};

}  // namespace quorvel::gateway::testing
