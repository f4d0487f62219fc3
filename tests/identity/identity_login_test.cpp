#include "identity/identity_login.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "fake_credential_store.hpp"
#include "peer_process.hpp"
#include "temp_folder.hpp"
#include "wire/record.hpp"

namespace quorvel::identity {
namespace {

using testing::PeerProcess;
constexpr const char* kAppKey = "qvTestAppKey0123456789-_abcdefghijklmnopqrs";

class IdentityLoginTest : public ::testing::Test {
 protected:
  void SetUp() override { start_peer({}); }

  void start_peer(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--pki", testing::test_pki_dir()};
    args.insert(args.end(), extra.begin(), extra.end());
    peer_.reset();
    peer_.emplace(PeerProcess::start("tests/peers/identity/server.mjs", args));
    config_.port = peer_->port();
  }

  Result<AuthSession, AuthError> login(const std::string& user = "anna", const std::string& password = "Geheim-123") {
    auto client = identity_client(config_);
    if (!client) return Err{client.error()};
    return identity_login(*client, config_, store_, user, password);
  }

  void fault(const std::string& json) { peer_->order(R"({"op":"fault","path":"/api/app/login","fault":)" + json + "}"); }

  std::string last_login() {
    const std::string log = peer_->order(R"({"op":"log"})");
    return log.substr(log.rfind("{\"method\""));
  }

  void expect_store_untouched() {
    EXPECT_EQ(entry_.writes, 0);
    EXPECT_FALSE(std::filesystem::exists(temp_.path() / "kdev.json"));
  }

  IdentityConfig config_{"https://miravex.test", "127.0.0.1", 443, kAppKey, testing::test_pki_dir() + "/ca.pem"};
  testing::TempFolder temp_;
  testing::FakeCredentialStore entry_;
  DeviceKeyStore store_{entry_, temp_.path()};
  std::optional<PeerProcess> peer_;
};

TEST_F(IdentityLoginTest, StoresTheKeyTheServerDerivedUnderTheConfirmedName) {
  auto session = login("ANNA");
  ASSERT_TRUE(session) << auth_error_text(session.error());
  const std::string served = last_login();

  EXPECT_EQ(session->user, "Anna");
  EXPECT_EQ(session->groups, (std::vector<std::string>{"staff", "netz"}));
  EXPECT_EQ(session->device_id, testing::json_string_member(served, "device_id"));

  const auto stored = store_.load();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->user, "Anna");
  EXPECT_EQ(stored->device_id, session->device_id);
  EXPECT_EQ(stored->expires, session->expires);
  EXPECT_EQ(stored->k_dev_b64, testing::json_string_member(served, "k_dev_b64"));
  EXPECT_EQ(stored->k_dev_b64.size(), 44u);
}

TEST_F(IdentityLoginTest, RequestCarriesKeyHeaderAndSortedJsonBody) {
  peer_->order(R"({"op":"account","name":"Anna","password":"Ge\"heim\\ä","groups":[]})");
  auto session = login("anna", R"(Ge"heim\ä)");
  ASSERT_TRUE(session) << auth_error_debug(session.error());
  const std::string served = last_login();
  // The body as the server received it, JSON-escaped once more inside the log: the keys in byte
  // order, the key as padded standard Base64, the texts exactly as given.
  const std::string head = R"("body":"{\"mlkem_ek\":\")";
  const std::string tail = R"(\",\"password\":\"Ge\\\"heim\\\\ä\",\"user\":\"anna\"}")";
  const auto at = served.find(head);
  ASSERT_NE(at, std::string::npos) << served;
  const std::string ek = served.substr(at + head.size(), 1580);
  EXPECT_EQ(ek.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"), 1579u) << ek;
  EXPECT_EQ(ek.back(), '=');
  EXPECT_EQ(served.substr(at + head.size() + 1580, tail.size()), tail);
  // Exactly these headers, nothing of the client's own beyond Host, Accept and the length.
  EXPECT_NE(served.find(std::string(R"("headers":["Host","miravex.test","Accept","*/*","X-Quorvel-Key",")") + kAppKey +
                        R"(","Content-Type","application/json","Content-Length",")" + std::to_string(1635) + R"("],)"),
            std::string::npos)
      << served;
  EXPECT_NE(served.find(R"("url":"/api/app/login")"), std::string::npos) << served;
}

TEST_F(IdentityLoginTest, StatusTableAndOnlyTwoHundredGoesOn) {
  const struct {
    const char* fault;
    AuthError expected;
  } cases[] = {
      {R"({"status":400,"body":"{}"})", AuthError::key_exchange()},
      {R"({"status":401})", AuthError::invalid_credentials()},
      {R"({"status":403})", AuthError::forbidden()},
      {R"({"status":204})", AuthError::unexpected("HTTP 204")},
      {R"({"status":201,"body":"{}"})", AuthError::unexpected("HTTP 201")},
      {R"({"status":302,"headers":{"location":"/api/app/login"}})", AuthError::unexpected("HTTP 302")},
      {R"({"status":500})", AuthError::unexpected("HTTP 500")},
      {R"({"status":599})", AuthError::unexpected("HTTP 599")},
      // A refusal whose body never ends is still just the refusal: its body is not read.
      {R"({"status":401,"body":"slow","trickle_ms":20000})", AuthError::invalid_credentials()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    fault(c.fault);
    auto session = login();
    ASSERT_FALSE(session);
    EXPECT_EQ(session.error(), c.expected) << auth_error_debug(session.error());
  }
  expect_store_untouched();
}

TEST_F(IdentityLoginTest, TheServersOwnRefusals) {
  const struct {
    const char* name;
    std::string user;
    std::string password;
    std::string app_key;
    AuthError expected;
  } cases[] = {
      {"wrong password", "anna", "falsch", kAppKey, AuthError::invalid_credentials()},
      {"unknown user", "bert", "Geheim-123", kAppKey, AuthError::invalid_credentials()},
      {"wrong application key", "anna", "Geheim-123", std::string(43, 'A'), AuthError::forbidden()},
      {"locked account", "gesperrt", "pw", kAppKey, AuthError::forbidden()},
  };
  peer_->order(R"({"op":"account","name":"gesperrt","password":"pw","locked":true})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_.app_key = c.app_key;
    auto session = login(c.user, c.password);
    ASSERT_FALSE(session);
    EXPECT_EQ(session.error(), c.expected) << auth_error_debug(session.error());
  }
  expect_store_untouched();
}

TEST_F(IdentityLoginTest, ReplyTable) {
  enum Outcome { Ok, KeyExchange, Unexpected };
  const struct {
    const char* name;
    const char* reply;
    Outcome outcome;
    std::optional<std::uint64_t> expires = std::nullopt;
  } cases[] = {
      {"object", "{}", Ok},
      {"array form", R"({"form":"array"})", Ok},
      {"extra member", R"({"extra":{"token":"\"abc\""}})", Ok},
      {"trailing blanks", R"({"trailing":" \n\t\r\n"})", Ok},
      {"largest expiry", R"({"set":{"expires":"18446744073709551615"}})", Ok, 18446744073709551615u},
      {"trailing text", R"({"trailing":" x"})", Unexpected},
      {"second value", R"({"trailing":"{}"})", Unexpected},
      {"missing member", R"({"drop":["device_id"]})", Unexpected},
      {"array of four", R"({"form":"array","drop":["expires"]})", Unexpected},
      {"negative expiry", R"({"set":{"expires":"-1"}})", Unexpected},
      {"expiry as text", R"({"set":{"expires":"\"1\""}})", Unexpected},
      {"expiry past 64 bits", R"({"set":{"expires":"18446744073709551616"}})", Unexpected},
      {"expiry with fraction", R"({"set":{"expires":"1.5"}})", Unexpected},
      {"groups not a list", R"({"set":{"groups":"\"staff\""}})", Unexpected},
      {"device id with line break", R"({"set":{"device_id":"\"dev\\r\\nX-Evil: 1\""}})", Unexpected},
      {"device id with a tab", R"({"set":{"device_id":"\"dev\\t1\""}})", Unexpected},
      {"ciphertext 1087 bytes", R"({"ct_bytes":1087})", KeyExchange},
      {"ciphertext 1089 bytes", R"({"ct_bytes":1089})", KeyExchange},
      {"ciphertext empty", R"({"ct_text":""})", KeyExchange},
      {"ciphertext non-canonical", R"({"ct_noncanonical":true})", KeyExchange},
      {"ciphertext URL-safe", R"({"ct_text":"-_-_"})", KeyExchange},
      {"ciphertext not a text", R"({"set":{"mlkem_ct":"1088"}})", Unexpected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    entry_.secret.reset();
    entry_.writes = 0;
    fault(std::string(R"({"reply":)") + c.reply + "}");
    auto session = login();
    switch (c.outcome) {
      case Ok:
        ASSERT_TRUE(session) << auth_error_debug(session.error());
        EXPECT_EQ(entry_.writes, 1);
        if (c.expires) {
          EXPECT_EQ(session->expires, *c.expires);
          EXPECT_EQ(store_.load()->expires, *c.expires);
        }
        break;
      case KeyExchange:
        ASSERT_FALSE(session);
        EXPECT_EQ(session.error(), AuthError::key_exchange()) << auth_error_debug(session.error());
        expect_store_untouched();
        break;
      case Unexpected:
        ASSERT_FALSE(session);
        EXPECT_EQ(session.error().kind(), AuthError::Kind::Unexpected) << auth_error_debug(session.error());
        EXPECT_FALSE(session.error().detail().empty());
        expect_store_untouched();
        break;
    }
  }
}

TEST_F(IdentityLoginTest, CutReplyBodyIsUnexpectedAndRefusedConnectionsAreTransport) {
  fault(R"({"cut_after":40})");
  auto cut = login();
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().kind(), AuthError::Kind::Unexpected) << auth_error_debug(cut.error());

  for (const char* variant : {"other-host", "tls11"}) {
    start_peer({"--tls", variant});
    auto refused = login();
    ASSERT_FALSE(refused) << variant;
    EXPECT_EQ(refused.error().kind(), AuthError::Kind::Transport) << auth_error_debug(refused.error());
  }

  config_.port = 1;  // nothing listens there
  auto nobody = login();
  ASSERT_FALSE(nobody);
  EXPECT_EQ(nobody.error().kind(), AuthError::Kind::Transport);
  expect_store_untouched();
}

TEST_F(IdentityLoginTest, AddressSettingMustBeANumericAddress) {
  for (const char* address : {"localhost", "::1", "999.1.1.1", "miravex.test", "", "127.0.0.1:443"}) {
    config_.fixed_address = address;
    auto client = identity_client(config_);
    ASSERT_FALSE(client) << address;
    EXPECT_EQ(client.error(), AuthError::transport("invalid socket address syntax")) << address;
    auto stream = identity_stream_client(config_);
    ASSERT_FALSE(stream) << address;
    EXPECT_EQ(stream.error(), AuthError::transport("invalid socket address syntax")) << address;
  }
  EXPECT_EQ(peer_->order(R"({"op":"log"})"), "[]");
}

TEST_F(IdentityLoginTest, BracketedIpv6AddressReachesTheServer) {
  start_peer({"--host", "::1"});
  config_.fixed_address = "[::1]";
  auto session = login();
  EXPECT_TRUE(session) << auth_error_debug(session.error());
}

TEST_F(IdentityLoginTest, RecordThatCannotBeStoredFailsTheLogin) {
  entry_.writable = false;
  DeviceKeyStore nowhere(entry_, std::nullopt);
  auto client = identity_client(config_);
  auto session = identity_login(*client, config_, nowhere, "anna", "Geheim-123");
  ASSERT_FALSE(session);
  EXPECT_EQ(session.error(), AuthError::unexpected("kein Konfig-Verzeichnis"));
}

// The one slow test: the identity client gives a whole request 15 seconds.
TEST_F(IdentityLoginTest, ReplyStalledPastFifteenSecondsIsTransport) {
  fault(R"({"delay_ms":16500})");
  const auto started = std::chrono::steady_clock::now();
  auto session = login();
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(session);
  EXPECT_EQ(session.error().kind(), AuthError::Kind::Transport) << auth_error_debug(session.error());
  EXPECT_GE(waited, std::chrono::seconds(14));
  EXPECT_LT(waited, std::chrono::seconds(16));
  expect_store_untouched();
}

}  // namespace
}  // namespace quorvel::identity
