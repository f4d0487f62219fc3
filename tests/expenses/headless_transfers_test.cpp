// Uploads and downloads through quorvel-headless against a simulated accounting service that
// reads or sends them slowly, or stalls. Each test waits 20 to 35 seconds, so each is a test of its
// own and ctest runs them side by side.

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>

#include "expenses_session.hpp"

namespace quorvel {
namespace {

using namespace expense_tests;

// Uploads and downloads run as long as they move, however long that is; one that has stalled
// (less than 1 KiB a second for 30 seconds) ends with libcurl's text, which names that limit.
class ExpenseTransfers : public ExpenseCommands {};

constexpr std::string_view kStalled =
    "Netzwerk-/TLS-Fehler: Operation too slow. Less than 1024 bytes/sec transferred the last 30 seconds";

// The simulated service's document pattern: byte i is i % 251.
std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// The bytes as the page sends them: a JSON array of numbers.
std::string json_numbers(std::string_view bytes) {
  std::string json = "[";
  json.reserve(4 * bytes.size() + 2);
  for (const char b : bytes) {
    json += std::to_string(static_cast<unsigned char>(b));
    json += ',';
  }
  if (json.size() > 1) json.pop_back();
  return json + "]";
}

std::chrono::seconds seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
}

TEST_F(ExpenseTransfers, ADownloadThatKeepsMovingIsNotCutOffAfter20Seconds) {
  // A month's archive of 1.1 MB at 48 KiB/s: 23 seconds.
  const std::size_t size = 23 * 48 * 1024;
  accounting_->fault(R"({"path":"/api/auslagen/submitted/","times":1,"slow_download":{"bytes":)" +
                     std::to_string(size) + R"(,"bytes_per_second":49152}})");
  const auto start = std::chrono::steady_clock::now();
  const Answer answer = call("auslagen_download", R"({"jahr":2026,"monat":"06","fmt":"zip"})");
  EXPECT_GE(seconds_since(start), std::chrono::seconds(20));
  const fs::path saved = downloads() / "auslagen-2026-06.zip";
  EXPECT_EQ(answer, ok(json_quoted(saved.string())));
  EXPECT_TRUE(read_file(saved) == pattern_bytes(size)) << fs::file_size(saved);
}

TEST_F(ExpenseTransfers, AnUploadThatKeepsMovingIsNotCutOffAfter20Seconds) {
  // 6 MiB read by the service at 256 KiB/s: 24 seconds, most of it at that pace (the rest waits in
  // the connection's buffers).
  const std::string file = pattern_bytes(6 * 1024 * 1024);
  accounting_->fault(R"({"path":"/api/auslagen/belege/upload","times":1,"slow_upload":{"bytes_per_second":262144}})");
  const auto start = std::chrono::steady_clock::now();
  const std::string id = uploaded(upload_args(R"("scan.tiff")", "image/tiff", json_numbers(file), "05"));
  EXPECT_GE(seconds_since(start), std::chrono::seconds(20));
  ASSERT_FALSE(id.empty());
  // What the service kept is the whole file.
  const fs::path saved = downloads() / "scan.tiff";
  EXPECT_EQ(call("auslagen_beleg_download", R"({"belegId":)" + id + "}"), ok(json_quoted(saved.string())));
  EXPECT_TRUE(read_file(saved) == file) << fs::file_size(saved);
}

TEST_F(ExpenseTransfers, ADownloadThatStallsEndsWithTheStallError) {
  accounting_->fault(
      R"({"path":"/api/auslagen/submitted/","times":1,"stalled_download":{"bytes":1048576,"after":100}})");
  fs::create_directories(downloads());
  const auto before = std::distance(fs::directory_iterator(downloads()), fs::directory_iterator());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(call("auslagen_download", R"({"jahr":2026,"monat":"04","fmt":"zip"})"), err(kStalled));
  EXPECT_GE(seconds_since(start), std::chrono::seconds(30));
  // Nothing of the broken download is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads()), fs::directory_iterator()), before);
}

TEST_F(ExpenseTransfers, AnUploadThatStallsEndsWithTheStallError) {
  accounting_->fault(R"({"path":"/api/auslagen/belege/upload","times":1,"stalled_upload":{"after":0}})");
  const auto start = std::chrono::steady_clock::now();
  // Less than 1 KiB in all, so that the stall counts from the start.
  EXPECT_EQ(call("auslagen_upload", upload_args(R"("a.pdf")", "application/pdf", json_numbers(pattern_bytes(100)), "03")),
            err(kStalled));
  EXPECT_GE(seconds_since(start), std::chrono::seconds(30));
  EXPECT_EQ(count_requests(log_, "POST", "/api/auslagen/belege/upload"), 1);
}

// A sealed call is no transfer: its reply still has 20 seconds, however steadily it comes.
TEST_F(ExpenseTransfers, ASealedCallIsStillCutOffAfter20Seconds) {
  accounting_->fault(
      R"({"path":"/api/auslagen/open","times":1,"slow_download":{"bytes":102400,"bytes_per_second":4096}})");
  const Answer answer = call("auslagen_open", R"({"jahr":2026,"monat":"02"})");
  const std::string cut = R"("Unerwartete Antwort von Miravex: Operation timed out after 200)";
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json.substr(0, cut.size()), cut) << answer.json;
}

}  // namespace
}  // namespace quorvel
