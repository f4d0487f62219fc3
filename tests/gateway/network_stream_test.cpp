// The stream against the simulated gateway: what each cycle relays, every text that ends one, the
// pause between cycles, and stopping.

#include "gateway/network_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <sstream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "crypto/base64.hpp"
#include "gateway_peer.hpp"
#include "stream_events.hpp"

namespace quorvel::gateway {
namespace {

using namespace std::chrono_literals;
using testing::Event;
using testing::Events;
using testing::GatewayPeer;
using testing::reading_when;

constexpr const char* kStreamPath = "/api/app/stream";

class NetworkStreamTest : public ::testing::Test {
 protected:
  StreamSource source(std::optional<wire::Gespeichert> record) {
    return {peer_.config(), [record] { return record; }, unix_time_now,
            [this](const std::string& name, const std::string& payload) { events_.add(name, payload); }};
  }
  StreamSource source() { return source(peer_.record()); }

  // One cycle on its own, as the stream begins and finishes it.
  std::optional<std::string> run_cycle(const StreamSource& source, const StreamStop& stop) {
    cycle_.begin();
    auto text = run_stream_cycle(source, stop, cycle_);
    (void)cycle_.finish();
    return text;
  }

  // One cycle against a scripted response.
  std::optional<std::string> cycle(const std::string& fault_json) {
    peer_.fault(kStreamPath, fault_json);
    StreamStop stop;
    return run_cycle(source(), stop);
  }

  std::vector<Event> states(std::initializer_list<const char*> payloads) {
    std::vector<Event> out;
    for (const char* p : payloads) out.push_back({"netz:state", p});
    return out;
  }

  GatewayPeer peer_;
  Events events_;
  StreamCycle cycle_;
};

TEST_F(NetworkStreamTest, RelaysEveryLineThatOpensAndDropsTheRest) {
  const auto two = R"([{"plain":"{\"n\":1}"},{"plain":"{\"n\":2}"}])";
  const struct {
    const char* name;
    std::string fault;
    std::vector<Event> expected;
  } cases[] = {
      {"several lines in one chunk", std::string(R"({"chunk":"all","script":)") + two + "}", states({R"({"n":1})", R"({"n":2})"})},
      {"one line over many 1-byte chunks", std::string(R"({"chunk":1,"script":)") + two + "}", states({R"({"n":1})", R"({"n":2})"})},
      {"CRLF lines do not open", R"({"script":[{"plain":"a","eol":"\r\n"},{"plain":"b"}]})", states({"b"})},
      {"empty lines in between", R"({"chunk":"all","script":[{"raw":""},{"plain":"a"},{"raw":""},{"raw":""},{"plain":"b"}]})",
       states({"a", "b"})},
      {"lines that do not open", R"({"script":[{"raw":"kein base64"},{"other_key":"x"},{"raw":"QUJD"},{"plain":"ok"}]})",
       states({"ok"})},
      {"a plaintext that is not UTF-8", R"({"script":[{"plain_hex":"7b c3 28 7d"},{"plain":"ok"}]})", states({"ok"})},
      {"a last line without line feed", R"({"script":[{"plain":"a"},{"plain":"never","eol":""}]})", states({"a"})},
      {"texts unchanged, markup and all", R"({"script":[{"plain":"{\"t\":\"<b a=\\\"1\\\">&'\"}"}]})",
       states({R"({"t":"<b a=\"1\">&'"})"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cycle(c.fault), std::nullopt) << c.name;
    EXPECT_EQ(events_.taken(), c.expected) << c.name;
  }
}

TEST_F(NetworkStreamTest, RelaysGeneratedFramesByteForByte) {
  peer_.fault(kStreamPath, R"({"script":["frame",{"frame":{"hostile":true}}],"chunk":1500})");
  StreamStop stop;
  EXPECT_EQ(run_cycle(source(), stop), std::nullopt);
  const auto events = events_.taken();
  const auto requests = peer_.requests(kStreamPath);
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(requests[0].frames.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(testing::sha256_hex(events[i].payload), requests[0].frames[i]) << i;
  EXPECT_NE(events[1].payload.find(R"(<img src=x onerror=\"alert('&amp;')\">)"), std::string::npos);
}

TEST_F(NetworkStreamTest, EndsEachCycleWithItsOwnText) {
  const auto now = unix_time_now();
  auto unpadded = peer_.record();
  unpadded.k_dev_b64.pop_back();
  auto short_key = peer_.record();
  short_key.k_dev_b64 = crypto::base64_encode(std::vector<std::uint8_t>(31, 1));
  auto long_key = peer_.record();
  long_key.k_dev_b64 = crypto::base64_encode(std::vector<std::uint8_t>(33, 1));
  const struct {
    const char* name;
    std::optional<wire::Gespeichert> record;
    std::string text;
  } cases[] = {
      {"no record", std::nullopt, "kein K_dev gespeichert – erst anmelden"},
      {"expired this second", peer_.record(now), "K_dev abgelaufen – bitte neu anmelden"},
      {"expired long ago", peer_.record(1), "K_dev abgelaufen – bitte neu anmelden"},
      {"key not Base64", unpadded, "K_dev unlesbar"},
      {"key of 31 bytes", short_key, "K_dev unlesbar"},
      {"key of 33 bytes", long_key, "K_dev unlesbar"},
  };
  for (const auto& c : cases) {
    StreamStop stop;
    EXPECT_EQ(run_cycle(source(c.record), stop), c.text) << c.name;
  }
  // None of these cycles got as far as asking the gateway.
  EXPECT_TRUE(peer_.requests(kStreamPath).empty());
}

TEST_F(NetworkStreamTest, ReportsRefusalsAndBrokenConnections) {
  const struct {
    const char* name;
    std::string fault;
    std::string text;
  } cases[] = {
      {"401", R"({"status":401,"body":"wer bist du"})", "Stream abgelehnt: HTTP 401 Unauthorized"},
      {"403", R"({"status":403})", "Stream abgelehnt: HTTP 403 Forbidden"},
      {"503", R"({"status":503})", "Stream abgelehnt: HTTP 503 Service Unavailable"},
      {"599", R"({"status":599})", "Stream abgelehnt: HTTP 599 <unknown status code>"},
      {"a line that never ends", R"({"then":"endless"})", "Stream abgebrochen: Zeile länger als 16 MiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(cycle(c.fault), c.text) << c.name;

  // A body that breaks off ends with the HTTP client's own text, without a prefix of ours; the
  // frames before the break were relayed.
  const auto broken = cycle(R"({"script":[{"plain":"a"}],"then":"break"})");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->find("Stream"), std::string::npos) << *broken;
  EXPECT_FALSE(broken->empty());
  EXPECT_EQ(events_.taken(), states({"a"}));
}

TEST_F(NetworkStreamTest, ReportsClientAndConnectionFailuresAsTheyAre) {
  auto no_client = source();
  no_client.config.fixed_address = "not-an-address";
  StreamStop stop;
  EXPECT_EQ(run_cycle(no_client, stop), "Netzwerk-/TLS-Fehler: invalid socket address syntax");

  auto unreachable = source();
  unreachable.config.port = 1;  // nothing listens on loopback port 1
  const auto text = run_cycle(unreachable, stop);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("onnect"), std::string::npos) << *text;
  EXPECT_EQ(text->find("Netzwerk"), std::string::npos) << *text;
}

TEST_F(NetworkStreamTest, AsksWithTheKeyHeaderAndTheDeviceAsFormValue) {
  EXPECT_EQ(cycle(R"({"script":[]})"), std::nullopt);
  const auto requests = peer_.requests(kStreamPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].url, "/api/app/stream?device_id=dev-test+1");
  EXPECT_EQ(requests[0].header("X-Quorvel-Key"), testing::kAppKey);
  EXPECT_EQ(requests[0].body, "");
  for (const char* absent : {"Cookie", "Content-Type", "X-Quorvel-Device", "User-Agent"}) {
    EXPECT_EQ(requests[0].header(absent), std::nullopt) << absent;
  }
}

TEST_F(NetworkStreamTest, PausesThreeSecondsBetweenCyclesAndReportsEachError) {
  for (int i = 0; i < 3; ++i) peer_.fault(kStreamPath, R"({"status":503})");
  StreamStop stop;
  std::thread stream([&] { run_network_stream(source(), stop, cycle_); });
  const auto events = events_.wait_for(3);
  stop.request();
  stream.join();

  ASSERT_GE(events.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(events[i], (Event{"netz:error", "Stream abgelehnt: HTTP 503 Service Unavailable"}));
  const auto requests = peer_.requests(kStreamPath);
  ASSERT_GE(requests.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i) {
    const auto gap = requests[i].at_ms - requests[i - 1].at_ms;
    // 3 s of pause plus one refused request on loopback.
    EXPECT_GE(gap, 2990) << i;
    EXPECT_LE(gap, 3600) << i;
  }
}

TEST_F(NetworkStreamTest, AStreamThatFallsSilentEndsItsCycleAndComesBack) {
  // One line, then the response stays open without a byte; after the pause, frames five times a
  // second for more than twice the limit, which never lets the silence last.
  peer_.fault(kStreamPath, R"({"script":[{"plain":"a"}],"then":"hold"})");
  peer_.fault(kStreamPath, R"({"hz":5})");
  auto quiet = source();
  quiet.silence_limit = 2s;
  StreamStop stop;
  std::thread stream([&] { run_network_stream(quiet, stop, cycle_); });
  const auto events = events_.wait_for(2 + 25, 40s);
  stop.request();
  stream.join();

  ASSERT_GE(events.size(), 2u + 25);
  EXPECT_EQ(events[0], (Event{"netz:state", "a"}));
  EXPECT_EQ(events[1], (Event{"netz:error", "Stream abgebrochen: seit 2 s keine Daten vom Gateway"}));
  for (std::size_t i = 2; i < events.size(); ++i) EXPECT_EQ(events[i].name, "netz:state") << i;
  const auto requests = peer_.requests(kStreamPath);
  ASSERT_EQ(requests.size(), 2u);
  // The limit of silence after the line, then the pause.
  EXPECT_GE(requests[1].at_ms - requests[0].at_ms, 4990);
}

TEST_F(NetworkStreamTest, TheTimeAReaderTakesIsNotTheGatewaysSilence) {
  // One line, then silence; the page takes 3 s over that line, longer than the limit of 2 s. The
  // silence is counted from when the line was handed on: the limit after the reader, then the
  // pause.
  peer_.fault(kStreamPath, R"({"script":[{"plain":"a"}],"then":"hold"})");
  auto slow = source();
  slow.silence_limit = 2s;
  slow.emit = [this](const std::string& name, const std::string& payload) {
    if (payload == "a") std::this_thread::sleep_for(3s);
    events_.add(name, payload);
  };
  StreamStop stop;
  std::thread stream([&] { run_network_stream(slow, stop, cycle_); });
  const auto events = events_.wait_for(2, 20s);
  const auto requests = reading_when([&] { return peer_.requests(kStreamPath); },
                                     [](const auto& r) { return r.size() >= 2; }, 20s);
  stop.request();
  stream.join();

  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (Event{"netz:state", "a"}));
  EXPECT_EQ(events[1], (Event{"netz:error", "Stream abgebrochen: seit 2 s keine Daten vom Gateway"}));
  ASSERT_GE(requests.size(), 2u);
  EXPECT_GE(requests[1].at_ms - requests[0].at_ms, 3000 + 2000 + 3000 - 10);
}

TEST_F(NetworkStreamTest, AStopEndsARunningTransferAndThePause) {
  StreamStop stop;
  std::thread stream([&] { run_network_stream(source(), stop, cycle_); });
  ASSERT_FALSE(events_.wait_for(1).empty());  // live frames arrive, the response stays open
  stop.request();
  stream.join();  // would hang for ever if the transfer went on
  EXPECT_TRUE(stop.wait_until_idle(0ms));
  for (const auto& e : events_.taken()) EXPECT_EQ(e.name, "netz:state");
}

}  // namespace
}  // namespace quorvel::gateway

namespace quorvel::gateway {
namespace {

// The kernel's view of our established connections to `port`: the timer field of
// /proc/net/tcp reads 2 while a keepalive timer runs on an idle connection.
std::vector<int> timers_of_connections_to(std::uint16_t port) {
  std::vector<int> timers;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // heads
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer;
    fields >> slot >> local >> remote >> state >> queues >> timer;
    const auto remote_port = std::stoul(remote.substr(remote.find(':') + 1), nullptr, 16);
    if (remote_port == port && state == "01") timers.push_back(std::stoi(timer.substr(0, timer.find(':')), nullptr, 16));
  }
  return timers;
}

TEST_F(NetworkStreamTest, KeepsTheQuietConnectionUnderTcpKeepalive) {
  peer_.fault(kStreamPath, R"({"script":[{"plain":"a"}],"then":"hold"})");
  StreamStop stop;
  std::thread stream([&] { run_network_stream(source(), stop, cycle_); });
  // The line, not just any event: on a loaded machine a cycle may end with an error first (its
  // 10 s to connect include the TLS handshake), and while the next one waits for its turn there
  // is no connection at all. The scripted response stays for the cycle that reaches the route.
  const Event line{"netz:state", "a"};
  const auto events = events_.wait_until(
      [&](const std::vector<Event>& so_far) { return std::ranges::find(so_far, line) != so_far.end(); }, 60s);
  // The connection is quiet now, its response held open. The kernel's table shows the keepalive
  // timer (2) only while no other timer of the connection runs (a retransmission shows 1), so it
  // is read until it shows the one connection under keepalive; without keepalive it never does.
  const std::vector<int> kept_alive{2};
  const auto timers = reading_when([&] { return timers_of_connections_to(peer_.config().port); },
                                   [&](const std::vector<int>& t) { return t == kept_alive; }, 10s);
  stop.request();
  stream.join();
  ASSERT_NE(std::ranges::find(events, line), events.end()) << ::testing::PrintToString(events);
  EXPECT_EQ(timers, kept_alive);
}

// Installed before any stream exists, so it runs after the streams' own exit handler and just
// before the libraries' clean-up: by then no stream may be inside a transfer any more.
void report_whether_streams_left() {
  std::fputs(process_end().wait_until_idle(0ms) ? "streams left\n" : "a stream still runs\n", stderr);
}

// Runs a stream of 50 frames a second until its first frame, then leaves through `exit`.
[[noreturn]] void stream_then_exit() {
  std::atexit(report_whether_streams_left);
  testing::GatewayPeer peer({"--hz", "50"});
  std::atomic<bool> frame{false};
  StreamSource source{peer.config(), [&peer] { return std::optional(peer.record()); }, unix_time_now,
                      [&frame](const std::string&, const std::string&) { frame = true; }};
  const StreamStop& stop = process_end();
  std::thread([source, &stop] {
    StreamCycle cycle;
    run_network_stream(source, stop, cycle);
  }).detach();
  while (!frame) std::this_thread::sleep_for(10ms);
  std::exit(0);
}

TEST(StreamAtExit, StreamsLeaveTheirTransfersBeforeTheLibrariesCleanUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(stream_then_exit(), ::testing::ExitedWithCode(0), "^streams left\n$");
}

}  // namespace
}  // namespace quorvel::gateway
