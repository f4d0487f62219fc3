#include "gateway/stream_stop.hpp"

#include <cstdlib>

#include "net/https_client.hpp"

namespace quorvel::gateway {

void StreamStop::request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  changed_.notify_all();
}

bool StreamStop::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

bool StreamStop::sleep_for(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, duration, [&] { return requested_; });
}

StreamStop::Running::Running(const StreamStop& stop) : stop_(stop) {
  std::lock_guard lock(stop_.mutex_);
  ++stop_.running_;
}

StreamStop::Running::~Running() {
  // Told under the lock: once `wait_until_idle` has seen the stream leave, its caller may destroy
  // the signal, and nothing here may touch it after that.
  std::lock_guard lock(stop_.mutex_);
  --stop_.running_;
  stop_.changed_.notify_all();
}

bool StreamStop::wait_until_idle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return running_ == 0; });
}

namespace {

StreamStop* process_end_signal = nullptr;

void on_process_exit() {
  process_end_signal->request();
  // A transfer notices within about a second; past the limit the exit goes on regardless.
  (void)process_end_signal->wait_until_idle(std::chrono::seconds(2));
}

}  // namespace

const StreamStop& process_end() {
  // Exit handlers and destructors of statics run in the reverse order of their making. So first the
  // network libraries are brought up (with their exit handlers and the parsed trust anchors), then
  // the handler goes in: it runs before their clean-up. The signal itself is never destroyed.
  static const StreamStop* const signal = [] {
    (void)net::HttpsClient::build({.tls = net::tls_client_config()});
    process_end_signal = new StreamStop;
    std::atexit(on_process_exit);
    return process_end_signal;
  }();
  return *signal;
}

}  // namespace quorvel::gateway
