// The gateway commands end to end: quorvel-headless signs in at the simulated gateway, streams
// its frames as events and sends actions, as the page does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "gateway_peer.hpp"
#include "headless_session.hpp"
#include "sign_in_environment.hpp"
#include "temp_folder.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::gateway {
namespace {

using namespace std::chrono_literals;
constexpr const char* kStreamPath = "/api/app/stream";

struct EventLine {
  std::string event;
  std::string payload;
};

EventLine read_event(const std::string& line) {
  auto value = wire::parse_value(line);
  if (!value) throw std::runtime_error("no JSON: " + line);
  const auto* event = value->find("event");
  const auto* payload = value->find("payload");
  if (event == nullptr || payload == nullptr || !event->is_string() || !payload->is_string()) {
    throw std::runtime_error("no event line: " + line);
  }
  return {event->as_string(), payload->as_string()};
}

class HeadlessGatewayTest : public ::testing::Test {
 protected:
  // The simulated gateway is the identity server too; no accounting service.
  std::map<std::string, std::string> environment() const {
    auto env = quorvel::testing::sign_in_environment(home_.path(), peer_.config().port, "https://127.0.0.1:1");
    env["XDG_CONFIG_HOME"] = (home_.path() / "config").string();
    // No keyring: the device key goes to the file in the configuration folder.
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/bus";
    return env;
  }

  testing::GatewayPeer peer_;
  quorvel::testing::TempFolder home_;
};

TEST_F(HeadlessGatewayTest, StreamsFramesUnchangedReportsRefusalsAndReconnects) {
  quorvel::testing::HeadlessSession session(QUORVEL_HEADLESS, environment());
  // Before any sign-in there is no key: an error, and no request.
  EXPECT_EQ(session.call(1, "start_netz_stream", "{}"), R"({"id":1,"ok":null})");
  EXPECT_EQ(session.next_event(), R"({"event":"netz:error","payload":"kein K_dev gespeichert – erst anmelden"})");
  EXPECT_TRUE(peer_.requests(kStreamPath).empty());

  // After it: two frames and a clean end (no event), a refusal, then live frames.
  peer_.fault(kStreamPath, R"({"script":["frame",{"frame":{"hostile":true}}]})");
  peer_.fault(kStreamPath, R"({"status":403})");
  const std::string login = session.call(2, "login", R"({"username":"anna","password":"Geheim-123"})");
  ASSERT_EQ(login, R"({"id":2,"ok":{"username":"Anna","groups":["staff","netz"]}})");

  std::vector<std::string> frames;
  for (int i = 0; i < 2; ++i) {
    const auto e = read_event(session.next_event());
    ASSERT_EQ(e.event, "netz:state") << e.payload;
    frames.push_back(e.payload);
  }
  EXPECT_EQ(read_event(session.next_event()).payload, "Stream abgelehnt: HTTP 403 Forbidden");
  const auto live = read_event(session.next_event());
  EXPECT_EQ(live.event, "netz:state");
  frames.push_back(live.payload);

  const auto requests = peer_.requests(kStreamPath);
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(testing::sha256_hex(frames[0]), requests[0].frames.at(0));
  EXPECT_EQ(testing::sha256_hex(frames[1]), requests[0].frames.at(1));
  EXPECT_EQ(testing::sha256_hex(frames[2]), requests[2].frames.at(0));
  for (std::size_t i = 1; i < 3; ++i) EXPECT_GE(requests[i].at_ms - requests[i - 1].at_ms, 2990) << i;
  session.finish();
}

TEST_F(HeadlessGatewayTest, ActionsTravelSealedAndSshZugangAnswersTheKey) {
  quorvel::testing::HeadlessSession session(QUORVEL_HEADLESS, environment());
  EXPECT_EQ(session.call(1, "app_action", R"({"req":{"name":"pc-anna","action":"dns_host_del"}})"),
            R"j({"id":1,"err":"Zugriff verweigert (App-Key ungültig oder Konto gesperrt)"})j");
  ASSERT_NE(session.call(2, "login", R"({"username":"anna","password":"Geheim-123"})").find("\"ok\""), std::string::npos);

  EXPECT_EQ(session.call(3, "app_action", R"({"req":{"name":"pc-anna","action":"dns_host_del"}})"), R"({"id":3,"ok":null})");
  EXPECT_EQ(session.call(4, "ssh_zugang", R"({"host":"morrack","art":"root","name":"anna"})"),
            R"({"id":4,"ok":"-----BEGIN OPENSSH PRIVATE KEY-----\na2V5IGZvciBhbm5hQG1vcnJhY2s=\n-----END OPENSSH PRIVATE KEY-----\n"})");
  EXPECT_EQ(session.call(5, "ssh_zugang", R"({"host":"morrack","art":"root"})"),
            R"({"id":5,"err":"invalid args `name` for command `ssh_zugang`: command ssh_zugang missing required key name"})");
  peer_.fault("/api/app/action", R"({"refuse":{"status":403,"body":"gesperrt"}})");
  EXPECT_EQ(session.call(6, "app_action", R"({"req":[1,2]})"),
            R"({"id":6,"err":"Unerwartete Antwort von Miravex: HTTP 403 Forbidden: gesperrt"})");

  const auto actions = peer_.requests("/api/app/action");
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].plaintext, R"({"action":"dns_host_del","name":"pc-anna"})");
  EXPECT_EQ(actions[1].plaintext, R"({"action":"ssh_zugang","art":"root","host":"morrack","name":"anna"})");
  EXPECT_EQ(actions[2].plaintext, "[1,2]");
  session.finish();
}

}  // namespace
}  // namespace quorvel::gateway

namespace quorvel::gateway {
namespace {

TEST_F(HeadlessGatewayTest, AStartWhileTheStreamRunsStartsNoOther) {
  quorvel::testing::HeadlessSession session(QUORVEL_HEADLESS, environment());
  ASSERT_NE(session.call(1, "login", R"({"username":"anna","password":"Geheim-123"})").find("\"ok\""), std::string::npos);
  // The first response brings one line and ends; the next, after the pause, one line and holds.
  peer_.fault(kStreamPath, R"({"script":[{"plain":"{\"n\":1}"}]})");
  peer_.fault(kStreamPath, R"({"script":[{"plain":"{\"n\":2}"}],"then":"hold"})");
  // As a page does that is loaded again and signs in again while the stream runs.
  EXPECT_EQ(session.call(2, "start_netz_stream", "{}"), R"({"id":2,"ok":null})");
  EXPECT_EQ(session.call(3, "start_netz_stream", "{}"), R"({"id":3,"ok":null})");
  EXPECT_EQ(session.next_event(), R"({"event":"netz:state","payload":"{\"n\":1}"})");
  EXPECT_EQ(session.next_event(), R"({"event":"netz:state","payload":"{\"n\":2}"})");

  // One stream: its second request came after its pause, and no other was made.
  const auto requests = peer_.requests(kStreamPath);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GE(requests[1].at_ms - requests[0].at_ms, 2990);
  session.finish();
}

TEST_F(HeadlessGatewayTest, AStreamSilentFor30SecondsIsGivenUpAndComesBack) {
  quorvel::testing::HeadlessSession session(QUORVEL_HEADLESS, environment());
  ASSERT_NE(session.call(1, "login", R"({"username":"anna","password":"Geheim-123"})").find("\"ok\""), std::string::npos);
  // The response is answered and then stays open without sending anything.
  peer_.fault(kStreamPath, R"({"then":"hold"})");
  EXPECT_EQ(session.call(2, "start_netz_stream", "{}"), R"({"id":2,"ok":null})");
  EXPECT_EQ(session.next_event(45s), R"({"event":"netz:error","payload":"Stream abgebrochen: seit 30 s keine Daten vom Gateway"})");
  EXPECT_EQ(read_event(session.next_event()).event, "netz:state");

  const auto requests = peer_.requests(kStreamPath);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GE(requests[1].at_ms - requests[0].at_ms, 30000 + 2990);
  session.finish();
}

}  // namespace
}  // namespace quorvel::gateway

namespace quorvel::gateway {
namespace {

// Two users one after the other in one process, as a reloaded page signs in again: the one stream
// follows whoever signed in last.
class HeadlessStreamFollowTest : public HeadlessGatewayTest {
 protected:
  void SetUp() override { peer_.add_account("Jonas", "Geheim-456"); }

  std::string sign_in(quorvel::testing::HeadlessSession& session, int id, const std::string& user,
                      const std::string& password) {
    const auto answer = session.call(id, "login", R"({"username":")" + user + R"(","password":")" + password + "\"}");
    EXPECT_NE(answer.find("\"ok\""), std::string::npos) << answer;
    return peer_.requests("/api/app/login").back().device_id;
  }

  // The device whose stream carried this frame, by the frames' hashes in the gateway's log.
  std::string device_of(const std::string& frame) {
    const auto hash = testing::sha256_hex(frame);
    for (const auto& r : peer_.requests(kStreamPath)) {
      if (std::ranges::find(r.frames, hash) != r.frames.end()) return r.device_id;
    }
    return "(no stream)";
  }

  // Reads events until `count` frames of `device` have come; every event after the first of them
  // must be one of its frames.
  void expect_frames_of(quorvel::testing::HeadlessSession& session, const std::string& device, int count) {
    int seen = 0;
    for (const auto end = std::chrono::steady_clock::now() + 20s; seen < count;) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << seen << " frame(s) of " << device;
      const auto e = read_event(session.next_event());
      if (seen > 0) {
        ASSERT_EQ(e.event, "netz:state") << e.payload;
        ASSERT_EQ(device_of(e.payload), device);
      }
      if (e.event == "netz:state" && device_of(e.payload) == device) ++seen;
    }
  }

  // The stream requests once the second has carried a frame.
  std::vector<testing::LoggedRequest> two_streams() {
    for (int i = 0; i < 200; ++i) {
      auto streams = peer_.requests(kStreamPath);
      if (streams.size() >= 2 && !streams[1].frames.empty()) return streams;
      std::this_thread::sleep_for(50ms);
    }
    return peer_.requests(kStreamPath);
  }
};

TEST_F(HeadlessStreamFollowTest, ASecondSignInMovesTheStreamToItsDevice) {
  quorvel::testing::HeadlessSession session(QUORVEL_HEADLESS, environment());
  const auto anna = sign_in(session, 1, "anna", "Geheim-123");
  EXPECT_EQ(session.call(2, "start_netz_stream", "{}"), R"({"id":2,"ok":null})");
  expect_frames_of(session, anna, 1);

  const auto jonas = sign_in(session, 3, "jonas", "Geheim-456");
  EXPECT_EQ(session.call(4, "start_netz_stream", "{}"), R"({"id":4,"ok":null})");
  expect_frames_of(session, jonas, 3);

  const auto streams = two_streams();
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0].device_id, anna);
  ASSERT_TRUE(streams[0].closed_at_ms.has_value()) << "anna's stream is still open";
  EXPECT_EQ(streams[1].device_id, jonas);
  EXPECT_FALSE(streams[1].closed_at_ms.has_value());
  EXPECT_LT(streams[1].at_ms - *streams[0].closed_at_ms, 2990);  // no pause before the new device
  session.finish();
}

TEST_F(HeadlessStreamFollowTest, ASignOutEndsTheStreamAndTheNextSignInHasItsOwn) {
  quorvel::testing::HeadlessSession session(QUORVEL_HEADLESS, environment());
  const auto anna = sign_in(session, 1, "anna", "Geheim-123");
  EXPECT_EQ(session.call(2, "start_netz_stream", "{}"), R"({"id":2,"ok":null})");
  expect_frames_of(session, anna, 1);

  EXPECT_EQ(session.call(3, "logout", "{}"), R"({"id":3,"ok":null})");
  for (const auto end = std::chrono::steady_clock::now() + 20s;;) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "no error after the sign-out";
    const auto e = read_event(session.next_event());
    if (e.event == "netz:error") {
      EXPECT_EQ(e.payload, "kein K_dev gespeichert – erst anmelden");
      break;
    }
    ASSERT_EQ(device_of(e.payload), anna);  // sent before the sign-out
  }
  ASSERT_EQ(peer_.requests(kStreamPath).size(), 1u);
  EXPECT_TRUE(peer_.requests(kStreamPath)[0].closed_at_ms.has_value());

  const auto jonas = sign_in(session, 4, "jonas", "Geheim-456");
  EXPECT_EQ(session.call(5, "start_netz_stream", "{}"), R"({"id":5,"ok":null})");
  expect_frames_of(session, jonas, 2);
  const auto streams = peer_.requests(kStreamPath);
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[1].device_id, jonas);
  session.finish();
}

}  // namespace
}  // namespace quorvel::gateway
