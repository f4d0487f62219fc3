/*
 * Lets the commands end the stream's cycle through one flag, while phase and device change only
 * under the mutex.
 */
#include "gateway/stream_cycle.hpp"

#include <utility>

namespace quorvel::gateway {

void StreamCycle::follow(const std::string& device_id) {
  std::lock_guard lock(mutex_);
  // While streaming for A, a follow of B ends the cycle and a follow of A does not; a cycle
  // streaming without a device ends for either.
  if (phase_ == Phase::reading || (phase_ == Phase::streaming && device_ != device_id)) end_locked();
}

void StreamCycle::end() {
  std::lock_guard lock(mutex_);
  if (phase_ != Phase::between) end_locked();
}

void StreamCycle::end_locked() { ended_.store(true, std::memory_order_release); }

void StreamCycle::begin() {
  std::lock_guard lock(mutex_);
  phase_ = Phase::reading;
  device_.reset();
  ended_.store(false, std::memory_order_release);
}

bool StreamCycle::streams_for(std::optional<std::string> device_id) {
  std::lock_guard lock(mutex_);
  phase_ = Phase::streaming;
  device_ = std::move(device_id);
  return !ended_.load(std::memory_order_acquire);
}

bool StreamCycle::finish() {
  std::lock_guard lock(mutex_);
  phase_ = Phase::between;
  device_.reset();
  // Reads and clears the request in one step, so it is reported once.
  return ended_.exchange(false, std::memory_order_acq_rel);
}

}  // namespace quorvel::gateway
