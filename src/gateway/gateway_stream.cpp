/*
 * Keeps at most one stream thread per `GatewayStream`: `running`, guarded by the mutex, decides
 * whether a start spawns a thread or only redirects the cycle in progress.
 */
#include "gateway/gateway_stream.hpp"

#include <mutex>
#include <utility>

namespace quorvel::gateway {

struct GatewayStream::State {
  std::mutex mutex;
  bool running = false;
  StreamCycle cycle;
};

GatewayStream::GatewayStream() : state_(std::make_shared<State>()) {}

Result<void> GatewayStream::start(app::Runtime& runtime, StreamSource source,
                                  const std::optional<std::string>& device_id, const StreamStop& stop) {
  std::lock_guard lock(state_->mutex);
  if (state_->running) {
    if (device_id) state_->cycle.follow(*device_id);
    return {};
  }
  state_->running = true;
  // The thread shares ownership of the state but only refers to `stop`, which must therefore
  // outlive the stream.
  auto started = runtime.spawn_long_running([state = state_, source = std::move(source), &stop] {
    // However the stream ends, by a stop or by an exception, a later start may start it again.
    const struct Ended {
      State& state;
      ~Ended() {
        std::lock_guard lock(state.mutex);
        state.running = false;
      }
    } ended{*state};
    run_network_stream(source, stop, state->cycle);
  });
  if (started) return {};
  // The task never ran, so no `Ended` guard will reset this.
  state_->running = false;
  return Err{"Stream konnte nicht gestartet werden: " + started.error()};
}

void GatewayStream::end_cycle() { state_->cycle.end(); }

}  // namespace quorvel::gateway
