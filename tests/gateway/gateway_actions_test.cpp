// The sealed actions against the simulated gateway: what goes out, every status and reply, and
// that nothing is sent twice or without a stored key.

#include "gateway/gateway_actions.hpp"

#include <gtest/gtest.h>

#include "crypto/base64.hpp"
#include "gateway_peer.hpp"
#include "net/reply_limits.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::gateway {
namespace {

using testing::GatewayPeer;
constexpr const char* kActionPath = "/api/app/action";

std::string text_of(const Result<void, identity::AuthError>& r) { return r ? "null" : identity::auth_error_text(r.error()); }
std::string text_of(const Result<std::string, identity::AuthError>& r) { return r ? *r : identity::auth_error_text(r.error()); }

class GatewayActionsTest : public ::testing::Test {
 protected:
  ActionSource source(std::optional<wire::Gespeichert> record) {
    return {peer_.config(), [record] { return record; }};
  }
  ActionSource source() { return source(peer_.record()); }

  static wire::Value json(const std::string& text) { return *wire::parse_value(text); }

  GatewayPeer peer_;
};

TEST_F(GatewayActionsTest, SealsThePayloadWithSortedKeysAndSendsNoContentType) {
  ASSERT_EQ(text_of(app_action(source(), json(R"({"name":"x\"<&>","action":"dns_block","neu":[1,true,null]})"))), "null");
  const auto requests = peer_.requests(kActionPath);
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.url, kActionPath);
  EXPECT_EQ(r.plaintext, R"({"action":"dns_block","name":"x\"<&>","neu":[1,true,null]})");
  EXPECT_EQ(r.header("X-Quorvel-Key"), testing::kAppKey);
  EXPECT_EQ(r.header("X-Quorvel-Device"), testing::kDeviceId);
  EXPECT_EQ(r.header("Content-Type"), std::nullopt);
  EXPECT_EQ(r.header("Cookie"), std::nullopt);
  // The body is the sealed text alone: nonce, ciphertext and tag as standard Base64.
  const auto sealed = crypto::base64_decode(r.body);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), r.plaintext->size() + 28);
}

TEST_F(GatewayActionsTest, AnswersNullForEvery2xxAndTheErrorTextOtherwise) {
  const struct {
    const char* name;
    std::string fault;
    std::string text;
  } cases[] = {
      {"200 without body", "{}", "null"},
      {"200 with a body that is no JSON", R"({"reply_body":"{nicht json"})", "null"},
      {"204", R"({"status":204})", "null"},
      {"299", R"({"status":299,"body":"x"})", "null"},
      {"403 with a short text", R"({"status":403,"body":"gesperrt"})",
       "Unerwartete Antwort von Miravex: HTTP 403 Forbidden: gesperrt"},
      {"599 with an empty body", R"({"status":599})", "Unerwartete Antwort von Miravex: HTTP 599 <unknown status code>: "},
      {"500 whose body breaks off", R"({"status":500,"body":"abgebrochene Antwort","cut_after":5})",
       "Unerwartete Antwort von Miravex: HTTP 500 Internal Server Error: "},
  };
  int sent = 0;
  for (const auto& c : cases) {
    peer_.fault(kActionPath, c.fault);
    EXPECT_EQ(text_of(app_action(source(), json(R"({"action":"x"})"))), c.text) << c.name;
    // Exactly one request each: no retry, whatever came back.
    EXPECT_EQ(peer_.requests(kActionPath).size(), static_cast<std::size_t>(++sent)) << c.name;
  }
}

TEST_F(GatewayActionsTest, FailsBeforeSendingWhenTheKeyCannotBeUsed) {
  auto not_base64 = peer_.record();
  not_base64.k_dev_b64 = "a-b_";
  auto short_key = peer_.record();
  short_key.k_dev_b64 = crypto::base64_encode(std::vector<std::uint8_t>(31, 1));
  const struct {
    const char* name;
    std::optional<wire::Gespeichert> record;
    std::string text;
  } cases[] = {
      {"no record", std::nullopt, "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)"},
      {"key not Base64", not_base64, "Schlüsseltausch fehlgeschlagen"},
      {"key of 31 bytes", short_key, "Schlüsseltausch fehlgeschlagen"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_of(app_action(source(c.record), json("{}"))), c.text) << c.name;
    EXPECT_EQ(text_of(ssh_zugang(source(c.record), "h", "root", "n")), c.text) << c.name;
  }
  EXPECT_TRUE(peer_.requests(kActionPath).empty());
}

TEST_F(GatewayActionsTest, UsesAnExpiredKeyAndReportsTransportFailures) {
  // Actions do not check the expiry: the gateway decides.
  EXPECT_EQ(text_of(app_action(source(peer_.record(1)), json("{}"))), "null");

  auto unreachable = source();
  unreachable.config.port = 1;
  const auto text = text_of(app_action(unreachable, json("{}")));
  EXPECT_EQ(text.rfind("Netzwerk-/TLS-Fehler: ", 0), 0u) << text;
  auto no_client = source();
  no_client.config.fixed_address = "::1::";
  EXPECT_EQ(text_of(app_action(no_client, json("{}"))), "Netzwerk-/TLS-Fehler: invalid socket address syntax");
}

TEST_F(GatewayActionsTest, SshZugangOpensTheSealedKeyOrSaysWhyNot) {
  const struct {
    const char* name;
    std::string fault;
    std::string text;
  } cases[] = {
      {"sealed key", "{}",
       "-----BEGIN OPENSSH PRIVATE KEY-----\na2V5IGZvciBhbm5hQG1vcnJhY2s=\n-----END OPENSSH PRIVATE KEY-----\n"},
      {"sealed is a number", R"({"ssh_reply":"number"})", "Unerwartete Antwort von Miravex: Antwort ohne Nutzlast"},
      {"no member sealed", R"({"ssh_reply":"missing"})", "Unerwartete Antwort von Miravex: Antwort ohne Nutzlast"},
      {"reply is an array", R"({"ssh_reply":"array"})", "Unerwartete Antwort von Miravex: Antwort ohne Nutzlast"},
      {"sealed under another key", R"({"ssh_reply":"other_key"})", "Schlüsseltausch fehlgeschlagen"},
      {"opened key not UTF-8", R"({"ssh_reply":"not_utf8"})", "Unerwartete Antwort von Miravex: Schlüssel ist kein gültiges UTF-8"},
      {"refused", R"({"refuse":{"status":403,"body":"kein Zugang"}})", "Unerwartete Antwort von Miravex: HTTP 403 Forbidden: kein Zugang"},
  };
  for (const auto& c : cases) {
    peer_.fault(kActionPath, c.fault);
    EXPECT_EQ(text_of(ssh_zugang(source(), "morrack", "root", "anna")), c.text) << c.name;
  }
  for (const auto& r : peer_.requests(kActionPath)) {
    EXPECT_EQ(r.plaintext, R"({"action":"ssh_zugang","art":"root","host":"morrack","name":"anna"})");
  }

  // A reply that is no JSON, or breaks off, names the reader's complaint.
  for (const char* fault : {R"({"ssh_reply":"not_json"})", R"({"cut_after":3})"}) {
    peer_.fault(kActionPath, fault);
    const auto text = text_of(ssh_zugang(source(), "morrack", "root", "anna"));
    EXPECT_EQ(text.rfind("Unerwartete Antwort von Miravex: ", 0), 0u) << fault << ": " << text;
    EXPECT_GT(text.size(), std::string("Unerwartete Antwort von Miravex: ").size()) << fault;
  }
}

// An action's reply is held to the limit of every JSON reply, counted as it arrives (the padded
// replies declare no length). A refusal shows a body it cannot hold as none.
TEST_F(GatewayActionsTest, AReplyLargerThanTheJsonLimitIsNotRead) {
  const std::string under = std::to_string(net::kJsonReplyLimit - 4096);
  const std::string over = std::to_string(net::kJsonReplyLimit);
  const std::string key =
      "-----BEGIN OPENSSH PRIVATE KEY-----\na2V5IGZvciBhbm5hQG1vcnJhY2s=\n-----END OPENSSH PRIVATE KEY-----\n";
  const struct {
    const char* name;
    std::string fault;
    bool ssh;  // ssh_zugang, whose reply is read; else app_action, whose 2xx reply is not
    std::string text;
  } cases[] = {
      {"ssh reply under the limit", R"({"padding":)" + under + "}", true, key},
      {"ssh reply over the limit", R"({"padding":)" + over + "}", true,
       "Unerwartete Antwort von Miravex: Antwort zu groß (mehr als 16 MiB)"},
      {"refusal over the limit", R"({"refuse":{"status":403,"body":"kein Zugang"},"padding":)" + over + "}", true,
       "Unerwartete Antwort von Miravex: HTTP 403 Forbidden: "},
      {"refusal of an action over the limit", R"({"status":500,"body":"x","padding":)" + over + "}", false,
       "Unerwartete Antwort von Miravex: HTTP 500 Internal Server Error: "},
      {"action success over the limit", R"({"padding":)" + over + "}", false, "null"},
  };
  for (const auto& c : cases) {
    peer_.fault(kActionPath, c.fault);
    const auto text = c.ssh ? text_of(ssh_zugang(source(), "morrack", "root", "anna"))
                            : text_of(app_action(source(), json(R"({"action":"x"})")));
    // A failure shows the start of the text alone: an unlimited reply would fill the log.
    EXPECT_TRUE(text == c.text) << c.name << ": " << text.substr(0, 200);
  }
}

}  // namespace
}  // namespace quorvel::gateway
