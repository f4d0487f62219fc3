#pragma once
// The simulated gateway (tests/peers/identity) for one test: one signed-in device with a known
// key, scripted faults, and the request log read back as records.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "identity/identity_client.hpp"
#include "peer_process.hpp"
#include "wire/service_replies.hpp"

namespace quorvel::gateway::testing {

inline constexpr const char* kAppKey = "qvTestAppKey0123456789-_abcdefghijklmnopqrs";
inline constexpr const char* kDeviceId = "dev-test 1";  // a blank, to see the query encoded

struct LoggedRequest {
  std::int64_t at_ms = 0;  // arrival, milliseconds since 1970
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::optional<std::string> plaintext;  // an action as the gateway opened it
  std::vector<std::string> frames;       // a stream's frames as sent: SHA-256, lower-case hex
  std::string device_id;                 // a stream's device, as the query named it
  std::optional<std::int64_t> closed_at_ms;  // when a stream's connection was closed

  // The first value of a header (name without regard to case).
  std::optional<std::string> header(const std::string& name) const;
};

class GatewayPeer {
 public:
  explicit GatewayPeer(const std::vector<std::string>& extra_args = {});

  // The client side's view: where the peer listens, the application key, the test CA.
  identity::IdentityConfig config() const;
  // The stored record of the device the peer knows; `expires` an hour ahead unless given.
  wire::Gespeichert record(std::optional<std::uint64_t> expires = std::nullopt) const;
  const std::array<std::uint8_t, 32>& key() const { return key_; }

  // One more device the peer knows, with its own key, and the record that a client would store
  // for it.
  wire::Gespeichert add_device(const std::string& device_id, std::uint8_t key_byte);
  // One more account that may sign in.
  void add_account(const std::string& name, const std::string& password);

  // A fault for the next request to `path`, as routes/stream.mjs and routes/action.mjs describe.
  void fault(const std::string& path, const std::string& fault_json);
  std::vector<LoggedRequest> log();
  // Logged requests whose path (query left out) is `path`.
  std::vector<LoggedRequest> requests(const std::string& path);

 private:
  quorvel::testing::PeerProcess process_;
  std::array<std::uint8_t, 32> key_{};
};

// SHA-256 of `text` in lower-case hex, to match a logged frame.
std::string sha256_hex(std::string_view text);

}  // namespace quorvel::gateway::testing
