// The program's one stream against the simulated gateway: it follows the device signed in now,
// a sign-out ends its cycle, and a start that cannot start says so.

#include "gateway/gateway_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "gateway_peer.hpp"
#include "stream_events.hpp"

namespace quorvel::gateway {
namespace {

using namespace std::chrono_literals;
using testing::Event;
using testing::Events;
using testing::GatewayPeer;
using testing::LoggedRequest;
using testing::reading_when;

constexpr const char* kStreamPath = "/api/app/stream";
constexpr const char* kOtherDevice = "dev-test 2";

// The credential store as the stream reads it: what a sign-in stored last.
class Store {
 public:
  void put(std::optional<wire::Gespeichert> record) {
    std::lock_guard lock(mutex_);
    record_ = std::move(record);
  }
  std::optional<wire::Gespeichert> get() const {
    std::lock_guard lock(mutex_);
    return record_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<wire::Gespeichert> record_;
};

class GatewayStreamTest : public ::testing::Test {
 protected:
  GatewayStreamTest() { store_->put(peer_.record()); }
  ~GatewayStreamTest() override {
    stop_.request();
    EXPECT_TRUE(stop_.wait_until_idle(10s));
  }

  StreamSource source() {
    return {peer_.config(), [store = store_] { return store->get(); }, unix_time_now,
            [this](const std::string& name, const std::string& payload) { events_.add(name, payload); }};
  }

  std::vector<LoggedRequest> streams_when(std::function<bool(const std::vector<LoggedRequest>&)> done) {
    return reading_when([this] { return peer_.requests(kStreamPath); }, done, 20s);
  }

  // Which stream request carried each frame event, by the frames' hashes in the peer's log.
  std::vector<std::string> devices_of_frames(const std::vector<Event>& events) {
    std::map<std::string, std::string> device_of;
    for (const auto& r : peer_.requests(kStreamPath)) {
      for (const auto& hash : r.frames) device_of[hash] = r.device_id;
    }
    std::vector<std::string> devices;
    for (const auto& e : events) {
      if (e.name == "netz:state") devices.push_back(device_of[testing::sha256_hex(e.payload)]);
    }
    return devices;
  }

  GatewayPeer peer_;
  Events events_;
  std::shared_ptr<Store> store_ = std::make_shared<Store>();
  app::Runtime runtime_;
  StreamStop stop_;
  GatewayStream stream_;
};

TEST_F(GatewayStreamTest, FollowsTheDeviceSignedInNow) {
  const auto other = peer_.add_device(kOtherDevice, 0x5A);
  ASSERT_TRUE(stream_.start(runtime_, source(), testing::kDeviceId, stop_));
  ASSERT_FALSE(events_.wait_for(1).empty());

  // The same device again: nothing changes.
  ASSERT_TRUE(stream_.start(runtime_, source(), testing::kDeviceId, stop_));
  events_.wait_for(3);
  ASSERT_EQ(peer_.requests(kStreamPath).size(), 1u);

  // Another user signed in: the running cycle ends now, the next one streams for the new device
  // without the pause, and the page gets no frame of the old one after the new one's first.
  store_->put(other);
  ASSERT_TRUE(stream_.start(runtime_, source(), kOtherDevice, stop_));
  const auto streams = streams_when([](const auto& s) { return s.size() == 2 && !s[1].frames.empty(); });
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0].device_id, testing::kDeviceId);
  ASSERT_TRUE(streams[0].closed_at_ms.has_value()) << "the first device's connection is still open";
  EXPECT_EQ(streams[1].device_id, kOtherDevice);
  EXPECT_LT(streams[1].at_ms - *streams[0].closed_at_ms, 2990);

  // Two more frames, so that a late frame of the old device would show.
  const auto events = events_.wait_for(events_.wait_for(0).size() + 2);
  for (const auto& e : events) EXPECT_EQ(e.name, "netz:state") << e.payload;
  const auto devices = devices_of_frames(events);
  const auto first_new = std::ranges::find(devices, std::string(kOtherDevice));
  ASSERT_NE(first_new, devices.end());
  EXPECT_TRUE(std::all_of(first_new, devices.end(), [](const auto& d) { return d == kOtherDevice; }));
}

TEST_F(GatewayStreamTest, ASignOutEndsTheCycleAndTheNextFindsNoKey) {
  ASSERT_TRUE(stream_.start(runtime_, source(), testing::kDeviceId, stop_));
  ASSERT_FALSE(events_.wait_for(1).empty());
  store_->put(std::nullopt);
  stream_.end_cycle();

  const Event no_key{"netz:error", "kein K_dev gespeichert – erst anmelden"};
  const auto events = events_.wait_until([&](const auto& e) { return std::ranges::find(e, no_key) != e.end(); }, 5s);
  const auto at = std::ranges::find(events, no_key);
  ASSERT_NE(at, events.end());
  EXPECT_TRUE(std::all_of(events.begin(), at, [](const Event& e) { return e.name == "netz:state"; }));
  const auto streams = peer_.requests(kStreamPath);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_TRUE(streams_when([](const auto& s) { return s.at(0).closed_at_ms.has_value(); })[0].closed_at_ms);
}

// A system that starts no more threads.
void refuse_thread(std::function<void()>) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST_F(GatewayStreamTest, AStartThatCannotStartSaysSoAndALaterOneStarts) {
  app::Runtime no_threads(1, 30s, app::Runtime::kMaxWorkers, refuse_thread);
  const auto refused = stream_.start(no_threads, source(), testing::kDeviceId, stop_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Stream konnte nicht gestartet werden: " +
                                 std::make_error_code(std::errc::resource_unavailable_try_again).message());
  EXPECT_TRUE(events_.taken().empty());
  EXPECT_TRUE(peer_.requests(kStreamPath).empty());

  ASSERT_TRUE(stream_.start(runtime_, source(), testing::kDeviceId, stop_));
  EXPECT_FALSE(events_.wait_for(1).empty());
}

}  // namespace
}  // namespace quorvel::gateway
