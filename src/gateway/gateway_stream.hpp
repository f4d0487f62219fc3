#pragma once
// The program's one gateway stream. The page asks for it after every sign-in, a reloaded page
// too; a second stream would only bring every frame twice. So the first start starts it, and
// every later one makes sure that it streams for the device signed in now.

#include <memory>
#include <optional>
#include <string>

#include "app/runtime.hpp"
#include "base/result.hpp"
#include "gateway/network_stream.hpp"

namespace quorvel::gateway {

class GatewayStream {
 public:
  GatewayStream();

  // Starts the stream on a thread of its own unless it runs; it runs until `stop` is requested.
  // When it runs for a device other than `device_id` (the session's; none before a sign-in), its
  // cycle in progress ends and the next begins at once with the stored record. Never blocks and
  // never runs the stream on the caller's thread: when no thread can be started the error says
  // so, nothing runs, and a later start tries again.
  Result<void> start(app::Runtime& runtime, StreamSource source, const std::optional<std::string>& device_id,
                     const StreamStop& stop);

  // After a sign-out: the cycle in progress ends, and the next reads the store anew.
  void end_cycle();

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the stream's thread, which may outlive this
};

}  // namespace quorvel::gateway
