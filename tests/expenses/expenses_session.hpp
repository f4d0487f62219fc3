#pragma once
// The expense commands end to end: quorvel-headless signed in at the simulated identity server and
// accounting service, one host for a whole suite, what reached the service read back from its log.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "accounting_peer.hpp"
#include "headless_session.hpp"
#include "peer_process.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::expense_tests {

namespace fs = std::filesystem;
using backend::testing::AccountingPeer;
using backend::testing::count_requests;
using backend::testing::LoggedRequest;
using testing::HeadlessSession;

inline constexpr std::string_view kForbidden = "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)";

inline std::string json_quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// An answer line without its id: "ok":VALUE or "err":TEXT.
inline std::string ok(std::string_view json) { return "\"ok\":" + std::string(json); }
inline std::string err(std::string_view text) { return "\"err\":" + json_quoted(text); }
inline std::string without_id(const std::string& line) {
  const auto comma = line.find(',');
  return comma == std::string::npos ? line : line.substr(comma + 1, line.size() - comma - 2);
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The services and one headless host for the whole suite; every test works in months of its own,
// so that the order of the tests does not matter.
class ExpenseCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    identity_ = std::make_unique<testing::PeerProcess>(
        testing::PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", testing::test_pki_dir()}));
    accounting_ = std::make_unique<AccountingPeer>("anna:Geheim-123");
    home_ = fs::temp_directory_path() / ("quorvel-expenses-" + std::to_string(getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
    session_ = std::make_unique<HeadlessSession>(QUORVEL_HEADLESS, environment(home_, accounting_->base_url()));
    ASSERT_EQ(without_id(session_->call(1, "login", R"({"username":"anna","password":"Geheim-123"})")),
              ok(R"({"username":"Anna","groups":["staff","netz"]})"));
  }
  static void TearDownTestSuite() {
    session_.reset();
    accounting_.reset();
    identity_.reset();
    fs::remove_all(home_);
  }

  static std::map<std::string, std::string> environment(const fs::path& home, const std::string& solvarin) {
    return {
        {"PATH", "/usr/bin:/bin"},
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"QUORVEL_MIRAVEX_URL", "https://miravex.test"},
        {"QUORVEL_MIRAVEX_ADDR", "127.0.0.1"},
        {"QUORVEL_MIRAVEX_PORT", std::to_string(identity_->port())},
        {"QUORVEL_APP_KEY", "qvTestAppKey0123456789-_abcdefghijklmnopqrs"},
        {"QUORVEL_SOLVARIN_URL", solvarin},
        {"QUORVEL_ORBENTIS_URL", "https://127.0.0.1:9"},
        {"QUORVEL_EXTRA_CA", testing::test_pki_dir() + "/ca.pem"},
    };
  }

  // One call, its answer without the id; the log of what the service received during it.
  std::string call(const std::string& cmd, const std::string& args) {
    accounting_->clear_log();
    const std::string answer = session_->call(++next_id_, cmd, args);
    log_ = accounting_->log();
    return without_id(answer);
  }

  // The requests to paths below /api/auslagen/.
  std::vector<LoggedRequest> expense_requests() const {
    std::vector<LoggedRequest> found;
    for (const auto& r : log_) {
      if (r.url.rfind("/api/auslagen/", 0) == 0) found.push_back(r);
    }
    return found;
  }

  std::string upload_args(std::string_view filename, std::string_view content_type, std::string_view bytes,
                          std::string_view monat = "10") {
    std::ostringstream args;
    args << R"({"jahr":2031,"monat":")" << monat << R"(","filename":)" << filename << R"(,"contentType":)"
         << json_quoted(content_type) << R"(,"bytes":)" << bytes << "}";
    return args.str();
  }

  // Uploads a receipt and gives its new id as the service answered it ("" when the answer is no
  // id). Ids count up over the whole suite, so a test takes them from here, never as constants.
  std::string uploaded(const std::string& args) {
    const std::string answer = call("auslagen_upload", args);
    const std::string prefix = ok("");
    const bool id = answer.starts_with(prefix) && answer.size() > prefix.size() &&
                    answer.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
    EXPECT_TRUE(id) << answer;
    return id ? answer.substr(prefix.size()) : std::string();
  }

  fs::path downloads() const { return home_ / "Downloads"; }

  // The parts of the last upload the service received, one line each:
  // name|file name|content type|size|text (of a text part).
  static std::string upload_parts() {
    auto log = wire::parse_value(accounting_->order(R"({"op":"log"})"));
    std::string lines;
    if (!log || !log->is_array()) return "<no log>";
    for (const auto& entry : log->as_array()) {
      const auto* parts = entry.find("parts");
      if (parts == nullptr || !parts->is_array()) continue;
      lines.clear();
      for (const auto& part : parts->as_array()) {
        const auto member = [&](std::string_view key) {
          const auto* v = part.find(key);
          if (v == nullptr || v->is_null()) return std::string();
          return v->is_string() ? v->as_string() : std::to_string(v->as_unsigned());
        };
        lines += member("name") + "|" + member("filename") + "|" + member("content_type") + "|" + member("size") + "|" +
                 member("text") + "\n";
      }
    }
    return lines;
  }

  static inline std::unique_ptr<testing::PeerProcess> identity_;
  static inline std::unique_ptr<AccountingPeer> accounting_;
  static inline std::unique_ptr<HeadlessSession> session_;
  static inline fs::path home_;
  static inline int next_id_ = 1;
  std::vector<LoggedRequest> log_;
};

}  // namespace quorvel::expense_tests
