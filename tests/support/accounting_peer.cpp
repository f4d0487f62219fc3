#include "accounting_peer.hpp"

#include <stdexcept>

#include "wire/value_reader.hpp"

namespace quorvel::backend::testing {
namespace {

std::optional<std::string> text_member(const wire::Value& entry, std::string_view key) {
  const auto* member = entry.find(key);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return member->as_string();
}

}  // namespace

AccountingPeer::AccountingPeer(const std::string& account)
    : process_(quorvel::testing::PeerProcess::start("tests/peers/accounting/main.mjs",
                                                    {"--pki", quorvel::testing::test_pki_dir(), "--account", account})) {}

std::string AccountingPeer::base_url() const { return "https://127.0.0.1:" + std::to_string(process_.port()); }

BackendEndpoints AccountingPeer::endpoints() const {
  // Orbentis gets an address where nothing listens: no request may ever go there.
  return {"https://127.0.0.1:9", base_url(), quorvel::testing::test_pki_dir() + "/ca.pem"};
}

void AccountingPeer::fault(const std::string& fault_json) {
  process_.order(R"({"op":"fault","fault":)" + fault_json + "}");
}

void AccountingPeer::expire_sessions() { process_.order(R"({"op":"expire_sessions"})"); }

void AccountingPeer::clear_log() { process_.order(R"({"op":"clear_log"})"); }

std::string AccountingPeer::server_key() {
  auto value = wire::parse_value(process_.order(R"({"op":"server_key"})"));
  if (!value || !value->is_string()) throw std::runtime_error("server_key: no text");
  return value->as_string();
}

std::vector<LoggedRequest> AccountingPeer::log() {
  auto value = wire::parse_value(process_.order(R"({"op":"log"})"));
  if (!value || !value->is_array()) throw std::runtime_error("log: not an array");
  std::vector<LoggedRequest> requests;
  for (const auto& entry : value->as_array()) {
    requests.push_back({text_member(entry, "method").value_or(""), text_member(entry, "url").value_or(""),
                        text_member(entry, "cookie"), text_member(entry, "body").value_or(""),
                        text_member(entry, "plaintext"), text_member(entry, "content_type")});
  }
  return requests;
}

int count_requests(const std::vector<LoggedRequest>& log, const std::string& method, const std::string& path) {
  int n = 0;
  for (const auto& r : log) {
    if (r.method == method && r.url.substr(0, r.url.find('?')) == path) ++n;
  }
  return n;
}

}  // namespace quorvel::backend::testing
