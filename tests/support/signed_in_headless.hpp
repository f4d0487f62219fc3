#pragma once
// One quorvel-headless signed in as anna at the simulated identity server and accounting service,
// with a home folder of its own (so a Downloads folder of its own). The accounting service starts
// with its seeded orders and months; its request log is empty once the host has signed in.
//
//   SignedInHeadless host;
//   EXPECT_EQ(host.call("auslagen_delete", R"({"belegId":7})"), result("null"));

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "accounting_peer.hpp"
#include "headless_session.hpp"
#include "peer_process.hpp"
#include "temp_folder.hpp"

namespace quorvel::testing {

// A call's answer: the result's JSON text, or the error value's JSON text.
struct Answer {
  bool ok = false;
  std::string json;
  bool operator==(const Answer&) const = default;
};

inline void PrintTo(const Answer& answer, std::ostream* out) { *out << (answer.ok ? "ok " : "err ") << answer.json; }

Answer result(std::string json);
// A rejection with this text (written as the JSON string it travels as).
Answer rejection(std::string_view text);

class SignedInHeadless {
 public:
  // Throws std::runtime_error when the sign-in fails.
  SignedInHeadless();

  Answer call(const std::string& command, const std::string& args_json);

  backend::testing::AccountingPeer& accounting() { return accounting_; }
  const std::filesystem::path& home() const { return home_.path(); }
  std::filesystem::path downloads() const { return home() / "Downloads"; }

 private:
  PeerProcess identity_;
  backend::testing::AccountingPeer accounting_;
  TempFolder home_;
  HeadlessSession headless_;
  int next_id_ = 1;
};

}  // namespace quorvel::testing
