// Signing in end to end: quorvel-headless, the simulated identity server and the simulated
// accounting service, with the requests sent one after the other as the page sends them.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "accounting_peer.hpp"
#include "headless_session.hpp"
#include "peer_process.hpp"
#include "sign_in_environment.hpp"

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

  testing::HeadlessSession session(QUORVEL_HEADLESS,
                                   testing::sign_in_environment(home, identity.port(), accounting.base_url()));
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

// Whatever a sign-in cannot do without is named at start (once, by name) and by the command that
// needs it; no value ever shows, and no parser's message stands in for the missing setting.
TEST(HeadlessSignIn, MissingSettingsAreNamedAtStartAndByTheCommand) {
  auto identity = testing::PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", testing::test_pki_dir()});
  backend::testing::AccountingPeer accounting("anna:Geheim-123");
  const std::string required[] = {"QUORVEL_MIRAVEX_URL", "QUORVEL_MIRAVEX_ADDR", "QUORVEL_APP_KEY",
                                  "QUORVEL_SOLVARIN_URL"};
  const struct {
    std::vector<std::string> left_out;
    std::string login_answer;
    std::string stderr_also;  // besides the start's line for each setting left out
  } cases[] = {
      {{"QUORVEL_MIRAVEX_URL", "QUORVEL_MIRAVEX_ADDR", "QUORVEL_APP_KEY", "QUORVEL_SOLVARIN_URL"},
       R"j({"id":1,"err":"Netzwerk-/TLS-Fehler: QUORVEL_MIRAVEX_URL ist nicht gesetzt (Umgebung oder settings.conf)"})j",
       ""},
      {{"QUORVEL_MIRAVEX_ADDR"},
       R"j({"id":1,"err":"Netzwerk-/TLS-Fehler: QUORVEL_MIRAVEX_ADDR ist nicht gesetzt (Umgebung oder settings.conf)"})j",
       ""},
      {{"QUORVEL_APP_KEY"},
       R"j({"id":1,"err":"Netzwerk-/TLS-Fehler: QUORVEL_APP_KEY ist nicht gesetzt (Umgebung oder settings.conf)"})j",
       ""},
      // The accounting service's log-in failing leaves the sign-in standing, with its line.
      {{"QUORVEL_SOLVARIN_URL"},
       R"j({"id":1,"ok":{"username":"Anna","groups":["staff","netz"]}})j",
       R"j(Solvarin-Login (Auslagen/Bestellungen) fehlgeschlagen: Transport("QUORVEL_SOLVARIN_URL ist nicht gesetzt (Umgebung oder settings.conf)"))j"},
  };
  for (const auto& c : cases) {
    const fs::path home = fs::temp_directory_path() / ("quorvel-missing-settings-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    auto env = testing::sign_in_environment(home, identity.port(), accounting.base_url());
    env.erase("QUORVEL_ORBENTIS_URL");  // no setting a sign-in needs
    for (const auto& name : c.left_out) env.erase(name);
    testing::HeadlessSession session(QUORVEL_HEADLESS, env);
    EXPECT_EQ(session.call(1, "login", R"({"username":"anna","password":"Geheim-123"})"), c.login_answer);
    const std::string err = session.finish();
    fs::remove_all(home);

    for (const auto& name : required) {
      const bool left_out = std::find(c.left_out.begin(), c.left_out.end(), name) != c.left_out.end();
      const std::string line = "quorvel-headless: " + name + " is not set (environment or settings.conf)";
      std::size_t count = 0;
      for (auto at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++count;
      EXPECT_EQ(count, left_out ? 1u : 0u) << name << " in\n" << err;
    }
    if (!c.stderr_also.empty()) EXPECT_NE(err.find(c.stderr_also), std::string::npos) << err;
    EXPECT_EQ(err.find("qvTestAppKey"), std::string::npos) << "a value on standard error";
    EXPECT_EQ(err.find("invalid"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace quorvel
