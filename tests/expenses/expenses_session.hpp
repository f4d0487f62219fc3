#pragma once
// The expense commands end to end: one quorvel-headless signed in at the simulated identity server
// and accounting service for a whole suite, what reached the service read back from its log.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "accounting_peer.hpp"
#include "signed_in_headless.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::expense_tests {

namespace fs = std::filesystem;
using backend::testing::AccountingPeer;
using backend::testing::count_requests;
using backend::testing::LoggedRequest;
using testing::Answer;
using testing::SignedInHeadless;

inline std::string json_quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// An answer: the result's JSON text, or the error text as it travels (escapes written out).
inline Answer ok(std::string_view json) { return {true, std::string(json)}; }
inline Answer err(std::string_view text) { return {false, json_quoted(text)}; }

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
    host_ = std::make_unique<SignedInHeadless>();
    accounting_ = &host_->accounting();
  }
  static void TearDownTestSuite() { host_.reset(); }

  // One call, its answer; the log of what the service received during it.
  Answer call(const std::string& cmd, const std::string& args) {
    accounting_->clear_log();
    Answer answer = host_->call(cmd, args);
    log_ = accounting_->log();
    return answer;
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
    const Answer answer = call("auslagen_upload", args);
    const bool id = answer.ok && !answer.json.empty() && answer.json.find_first_not_of("0123456789") == std::string::npos;
    EXPECT_TRUE(id) << answer.json;
    return id ? answer.json : std::string();
  }

  static fs::path downloads() { return host_->downloads(); }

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

  static inline std::unique_ptr<SignedInHeadless> host_;
  static inline AccountingPeer* accounting_ = nullptr;
  std::vector<LoggedRequest> log_;
};

}  // namespace quorvel::expense_tests
