#pragma once
// One signed-in quorvel-headless against the simulated identity server and accounting service,
// with its own home folder (so its own Downloads folder). The accounting service starts with its
// seeded orders; the request log is empty when a test begins.

#include <filesystem>
#include <ostream>
#include <string>

#include "accounting_peer.hpp"
#include "headless_session.hpp"
#include "peer_process.hpp"

namespace quorvel::orders::testing {

// A call's answer: the result's JSON text, or the error value's JSON text.
struct Answer {
  bool ok = false;
  std::string json;
  bool operator==(const Answer&) const = default;
};

inline void PrintTo(const Answer& answer, std::ostream* out) {
  *out << (answer.ok ? "ok " : "err ") << answer.json;
}

Answer result(std::string json);
// A rejection with this text (written as the JSON string it travels as).
Answer rejection(std::string_view text);

class OrdersSession {
 public:
  OrdersSession();
  ~OrdersSession();

  Answer call(const std::string& command, const std::string& args_json);

  backend::testing::AccountingPeer& accounting() { return accounting_; }
  const std::filesystem::path& home() const { return home_; }
  std::filesystem::path downloads() const { return home_ / "Downloads"; }

 private:
  quorvel::testing::PeerProcess identity_;
  backend::testing::AccountingPeer accounting_;
  std::filesystem::path home_;
  quorvel::testing::HeadlessSession headless_;
  int next_id_ = 1;
};

}  // namespace quorvel::orders::testing
