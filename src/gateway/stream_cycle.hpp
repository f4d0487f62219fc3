#pragma once
// Between the running stream and the commands: which device the cycle in progress streams for,
// and the request to end that cycle before its time.
//
// The stream must always run with the device record stored now. A sign-in stores a new record
// while a cycle may still stream with the one before; the commands then end that cycle, and the
// stream starts its next one at once, reading the store anew. A cycle that was ended this way
// hands on no frame after the request and reports no error.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace quorvel::gateway {

class StreamCycle {
 public:
  // The commands' side.

  // Ends the cycle in progress unless it streams for `device_id`. A cycle that has not yet read
  // its record is ended too: it cannot know which record it will read.
  void follow(const std::string& device_id);
  // Ends the cycle in progress, whatever it streams for (after a sign-out).
  void end();

  // The stream's side, in this order for each cycle.

  // A cycle begins; from now on it may be ended.
  void begin();
  // The cycle has read its record: it streams for `device_id` (none when no record was usable).
  // False when it was ended in the meantime.
  bool streams_for(std::optional<std::string> device_id);
  // Whether the cycle in progress was asked to end. Cheap: asked for every chunk and frame.
  bool ended() const { return ended_.load(std::memory_order_acquire); }
  // The cycle is over. True when it was ended from outside, so the next begins at once.
  bool finish();

 private:
  enum class Phase { between, reading, streaming };

  void end_locked();

  mutable std::mutex mutex_;
  Phase phase_ = Phase::between;
  std::optional<std::string> device_;  // while streaming
  std::atomic<bool> ended_ = false;
};

}  // namespace quorvel::gateway
