#pragma once
// Telling running streams to stop, and their pause that a stop cuts short.
//
// A stream runs until its process ends. Its process may end by `exit` (a library that gives up
// on the display, say) while a transfer is running; the libraries' clean-up at exit must then not
// pull the ground away under that transfer. So every stream of the window and the headless host
// watches the one `process_end()` signal, which an exit handler raises before waiting (at most two
// seconds) for the streams to leave their transfers; that handler runs before the network
// libraries' own clean-up. Tests give a stream a signal of their own.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorvel::gateway {

class StreamStop {
 public:
  void request();
  bool requested() const;
  // Sleeps for `duration` unless a stop is requested first; false when it was.
  bool sleep_for(std::chrono::milliseconds duration) const;

  // Counts a running stream while it lives; `request` and then `wait_until_idle` see it leave.
  class Running {
   public:
    explicit Running(const StreamStop& stop);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    const StreamStop& stop_;
  };
  // True when no stream runs any more, false when `limit` passed first.
  bool wait_until_idle(std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool requested_ = false;
  mutable int running_ = 0;
};

// The signal of this process's end; the first use installs the exit handler that raises it.
const StreamStop& process_end();

}  // namespace quorvel::gateway
