#pragma once
// Collects the answers of invocations from whatever thread gives them.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/invocation.hpp"

namespace quorvel::app::testing {

class Answers {
 public:
  Responder responder(int id) {
    return [this, id](Reply reply) {
      std::lock_guard lock(mutex_);
      replies_[id].push_back(std::move(reply));
      ++count_;
      arrived_.notify_all();
    };
  }

  // False when fewer than `n` answers came within the time.
  bool wait_for(std::size_t n, std::chrono::seconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return count_ >= n; });
  }

  std::vector<Reply> of(int id) {
    std::lock_guard lock(mutex_);
    return replies_[id];
  }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<int, std::vector<Reply>> replies_;
  std::size_t count_ = 0;
};

}  // namespace quorvel::app::testing
