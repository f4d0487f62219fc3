#pragma once
// The gateway's state stream: one long GET whose body is one sealed state frame per line. Each
// cycle loads the stored device key, opens the stream and relays every frame that opens as the
// event "netz:state"; whatever ends the cycle with an error goes to the page as "netz:error".
// After every cycle, a clean end included, the stream pauses 3 s and starts over, reading the
// stored key anew, until it is told to stop. A cycle ended from outside (`StreamCycle`) reports
// nothing and is followed by the next at once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gateway/stream_cycle.hpp"
#include "gateway/stream_stop.hpp"
#include "identity/identity_client.hpp"
#include "wire/service_replies.hpp"

namespace quorvel::gateway {

inline constexpr const char* kStateEvent = "netz:state";
inline constexpr const char* kErrorEvent = "netz:error";

// What a stream needs from outside; the window and the headless host fill it from the settings,
// the credential store and the page's event bridge.
struct StreamSource {
  identity::IdentityConfig config;
  std::function<std::optional<wire::Gespeichert>()> load_record;
  std::function<std::uint64_t()> now;  // Unix seconds
  std::function<void(const std::string& event, const std::string& payload)> emit;
  std::chrono::milliseconds pause = std::chrono::seconds(3);
  // The gateway sends a frame every second: a stream that brings no byte for this long has died
  // with its connection still open, and its cycle ends with an error that names the limit.
  std::chrono::seconds silence_limit = std::chrono::seconds(30);
};

// One cycle, begun on `cycle`: connect, relay until the response ends. The error text that ended
// it, or none for a clean end of the body, a stop, and a cycle ended from outside.
std::optional<std::string> run_stream_cycle(const StreamSource& source, const StreamStop& stop, StreamCycle& cycle);

// Cycles with their pause until `stop` is requested.
void run_network_stream(const StreamSource& source, const StreamStop& stop, StreamCycle& cycle);

// Unix seconds of the system clock; a clock before 1970 reads 0.
std::uint64_t unix_time_now();

}  // namespace quorvel::gateway
