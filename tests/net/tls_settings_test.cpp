#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "case_name.hpp"
#include "net/https_client.hpp"
#include "peer_process.hpp"

namespace quorvel::net {
namespace {

using namespace std::chrono_literals;
using testing::PeerProcess;

Result<Response, HttpError> fetch_from(const std::string& tls_variant, std::string extra_anchor,
                                       std::vector<std::string> server_options = {}) {
  std::vector<std::string> args = {"--pki", testing::test_pki_dir(), "--tls", tls_variant};
  args.insert(args.end(), server_options.begin(), server_options.end());
  auto peer = PeerProcess::start("tests/peers/identity/server.mjs", args);
  auto client = HttpsClient::build({
      .tls = tls_client_config(std::move(extra_anchor)),
      .connect_timeout = 5s,
      .request_timeout = 10s,
      .pinned = PinnedHost{"miravex.test", {"127.0.0.1", false, peer.port()}},
  });
  return client->send(Request::get("https://miravex.test/_test/echo"));
}

TEST(TlsRefusal, TheTestServerIsReachableWithItsAnchor) {
  auto reply = fetch_from("normal", testing::test_pki_dir() + "/ca.pem");
  ASSERT_TRUE(reply) << reply.error().text;
  EXPECT_EQ(reply->status(), 200);
}

// A server narrowed down to one suite or group of ours still finds it offered; without ALPN.
TEST(TlsAccepted, EveryListedSuiteAndGroupIsOffered) {
  const struct {
    std::vector<std::string> server;
    const char* version;
    const char* cipher;
  } cases[] = {
      {{}, "TLSv1.3", nullptr},
      {{"--tls-ciphers", "TLS_AES_128_GCM_SHA256"}, "TLSv1.3", "TLS_AES_128_GCM_SHA256"},
      {{"--tls-ciphers", "TLS_CHACHA20_POLY1305_SHA256"}, "TLSv1.3", "TLS_CHACHA20_POLY1305_SHA256"},
      {{"--tls-max", "TLSv1.2", "--tls-ciphers", "ECDHE-ECDSA-AES128-GCM-SHA256"}, "TLSv1.2",
       "TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256"},
      {{"--tls-max", "TLSv1.2", "--tls-ciphers", "ECDHE-ECDSA-AES256-GCM-SHA384"}, "TLSv1.2",
       "TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384"},
      {{"--tls-max", "TLSv1.2", "--tls-ciphers", "ECDHE-ECDSA-CHACHA20-POLY1305"}, "TLSv1.2",
       "TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256"},
      {{"--tls-curve", "X25519"}, "TLSv1.3", nullptr},
      {{"--tls-curve", "P-256"}, "TLSv1.3", nullptr},
      {{"--tls-curve", "P-384"}, "TLSv1.3", nullptr},
      {{"--tls-max", "TLSv1.2", "--tls-curve", "P-384"}, "TLSv1.2", nullptr},
  };
  for (const auto& c : cases) {
    const std::string name = c.server.empty() ? "defaults" : c.server.back();
    auto reply = fetch_from("normal", testing::test_pki_dir() + "/ca.pem", c.server);
    ASSERT_TRUE(reply) << name << ": " << reply.error().text;
    EXPECT_EQ(testing::json_string_member(reply->body, "tls_version"), c.version) << name;
    if (c.cipher) {
      EXPECT_EQ(testing::json_string_member(reply->body, "cipher"), c.cipher) << name;
    }
    EXPECT_EQ(testing::json_string_member(reply->body, "alpn"), "") << name;
  }
}

TEST(TlsAccepted, RevokedCertificateIsTakenWithoutAskingAnyone) {
  // Its revocation list and OCSP responder are named in it but served nowhere.
  auto reply = fetch_from("revoked", testing::test_pki_dir() + "/ca.pem");
  ASSERT_TRUE(reply) << reply.error().text;
  EXPECT_EQ(reply->status(), 200);
}

struct RefusedServer {
  std::string_view name;
  const char* tls_variant;  // the test server's --tls
};

// Each server is one the client must refuse during the handshake; no request reaches it.
class TlsRefusal : public ::testing::TestWithParam<RefusedServer> {};

TEST_P(TlsRefusal, HandshakeFailsBeforeAnyRequest) {
  auto reply = fetch_from(GetParam().tls_variant, testing::test_pki_dir() + "/ca.pem");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().stage, HttpError::Stage::Send);
  EXPECT_FALSE(reply.error().text.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, TlsRefusal,
                         ::testing::Values(RefusedServer{"tls_1_1_only", "tls11"},
                                           RefusedServer{"curve_p521_only", "secp521r1"},
                                           RefusedServer{"foreign_cipher_suite", "foreign-suite"},
                                           RefusedServer{"certificate_for_other_host", "other-host"},
                                           RefusedServer{"certificate_from_system_root", "system-root"}),
                         testing::CaseName());

TEST(TlsTrust, OnlyTheBuiltInAnchorsAreTrustedWithoutAnExtraOne) {
  // The test CA is in no built-in set; the program must not fall back on any other store.
  auto reply = fetch_from("normal", "");
  ASSERT_FALSE(reply);
  EXPECT_NE(reply.error().text.find("certificate"), std::string::npos) << reply.error().text;
}

TEST(TlsTrust, TheSystemStoreIsNeverConsulted) {
  // OpenSSL's default store is steered by these variables; pointing them at the server's real
  // issuer must change nothing.
  const std::string system_ca = testing::test_pki_dir() + "/system-ca.pem";
  setenv("SSL_CERT_FILE", system_ca.c_str(), 1);
  setenv("SSL_CERT_DIR", testing::test_pki_dir().c_str(), 1);
  auto reply = fetch_from("system-root", "");
  unsetenv("SSL_CERT_FILE");
  unsetenv("SSL_CERT_DIR");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().stage, HttpError::Stage::Send);
}

// The updater's base: the system's store (steered here by OpenSSL's variables) and the extra
// anchors on top, never the built-in snapshot alone.
TEST(TlsTrust, SystemStoreBaseTakesTheSystemRootsPlusTheExtraAnchors) {
  const std::string pki = testing::test_pki_dir();
  const struct {
    const char* server;
    std::string extra;
    bool accepted;
  } cases[] = {
      {"system-root", "", true},        // issued by the root the system store holds
      {"normal", "", false},            // the test CA is in no store
      {"normal", pki + "/ca.pem", true},  // ... unless it is added
  };
  setenv("SSL_CERT_FILE", (pki + "/system-ca.pem").c_str(), 1);
  setenv("SSL_CERT_DIR", pki.c_str(), 1);
  for (const auto& c : cases) {
    auto peer = PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", pki, "--tls", c.server});
    auto client = HttpsClient::build({.tls = tls_system_store_config(c.extra),
                                      .connect_timeout = 5s,
                                      .request_timeout = 10s,
                                      .pinned = PinnedHost{"miravex.test", {"127.0.0.1", false, peer.port()}}});
    ASSERT_TRUE(client) << client.error();
    auto reply = client->send(Request::get("https://miravex.test/_test/echo"));
    EXPECT_EQ(reply.ok(), c.accepted) << c.server << " with extra '" << c.extra << "'"
                                      << (reply ? "" : ": " + reply.error().text);
  }
  unsetenv("SSL_CERT_FILE");
  unsetenv("SSL_CERT_DIR");
}

TEST(TlsSecrets, NoKeyLogEvenWhenTheEnvironmentAsksForOne) {
  // libcurl reads the variable once, when it starts; each test runs in a process of its own.
  char path[] = "/tmp/quorvel-keylog-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  setenv("SSLKEYLOGFILE", path, 1);
  auto reply = fetch_from("normal", testing::test_pki_dir() + "/ca.pem");
  unsetenv("SSLKEYLOGFILE");
  ASSERT_TRUE(reply) << reply.error().text;
  std::ifstream log(path);
  const std::string written((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  std::remove(path);
  EXPECT_EQ(written, "");
}

}  // namespace
}  // namespace quorvel::net
