// Signing in end to end: quorvel-headless, the simulated identity server and the simulated
// accounting service, with the requests sent one after the other as the page sends them.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "accounting_peer.hpp"
#include "headless_session.hpp"
#include "peer_process.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(HeadlessSignIn, LoginCurrentUserLogout) {
  auto identity = testing::PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", testing::test_pki_dir()});
  backend::testing::AccountingPeer accounting("anna:Geheim-123");
  const fs::path home = fs::temp_directory_path() / ("quorvel-headless-sign-in-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);

  testing::HeadlessSession session(QUORVEL_HEADLESS, {
      {"PATH", "/usr/bin:/bin"},
      {"HOME", home.string()},
      {"QUORVEL_MIRAVEX_URL", "https://miravex.test"},
      {"QUORVEL_MIRAVEX_ADDR", "127.0.0.1"},
      {"QUORVEL_MIRAVEX_PORT", std::to_string(identity.port())},
      {"QUORVEL_APP_KEY", "qvTestAppKey0123456789-_abcdefghijklmnopqrs"},
      {"QUORVEL_SOLVARIN_URL", accounting.base_url()},
      {"QUORVEL_ORBENTIS_URL", "https://127.0.0.1:9"},
      {"QUORVEL_EXTRA_CA", testing::test_pki_dir() + "/ca.pem"},
  });
  EXPECT_EQ(session.call(1, "current_user", "{}"), R"({"id":1,"ok":null})");
  EXPECT_EQ(session.call(2, "login", R"({"username":"anna","password":"falsch"})"),
            R"j({"id":2,"err":"Anmeldung fehlgeschlagen (Benutzer oder Passwort falsch)"})j");
  EXPECT_EQ(session.call(3, "login", R"({"username":"anna"})"),
            R"({"id":3,"err":"invalid args `password` for command `login`: command login missing required key password"})");
  EXPECT_EQ(session.call(4, "login", R"({"username":"anna","password":"Geheim-123"})"),
            R"({"id":4,"ok":{"username":"Anna","groups":["staff","netz"]}})");
  EXPECT_EQ(session.call(5, "current_user", "{}"), R"({"id":5,"ok":{"username":"Anna","groups":["staff","netz"]}})");
  EXPECT_EQ(session.call(6, "logout", "{}"), R"({"id":6,"ok":null})");
  EXPECT_EQ(session.call(7, "current_user", "{}"), R"({"id":7,"ok":null})");
  EXPECT_EQ(session.finish(), "");

  const auto log = accounting.log();
  EXPECT_EQ(backend::testing::count_requests(log, "POST", "/auth/login"), 1);
  fs::remove_all(home);
}

}  // namespace
}  // namespace quorvel
