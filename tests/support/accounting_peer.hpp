#pragma once
// The simulated accounting service (tests/peers/accounting) for one test, with the orders the
// tests use and its request log read back as records.

#include <optional>
#include <string>
#include <vector>

#include "backend/accounting_client.hpp"
#include "peer_process.hpp"

namespace quorvel::backend::testing {

struct LoggedRequest {
  std::string method;
  std::string url;  // the request target exactly as it arrived
  std::optional<std::string> cookie;
  std::string body;
  std::optional<std::string> plaintext;  // what an envelope held, when the service opened one
  std::optional<std::string> content_type;
};

class AccountingPeer {
 public:
  // One account, "name:password".
  explicit AccountingPeer(const std::string& account = "anna:geheim");

  BackendEndpoints endpoints() const;
  std::string base_url() const;

  // A fault as main.mjs describes it (a JSON object text).
  void fault(const std::string& fault_json);
  void expire_sessions();
  std::vector<LoggedRequest> log();
  void clear_log();
  std::string server_key();
  // Any other order (a JSON object text without "id"); the raw JSON text of its value.
  std::string order(const std::string& json_object) { return process_.order(json_object); }

 private:
  quorvel::testing::PeerProcess process_;
};

// How many logged requests have this method and path (the query left out).
int count_requests(const std::vector<LoggedRequest>& log, const std::string& method, const std::string& path);

}  // namespace quorvel::backend::testing
