// The commands login and logout against both simulated services, called as the dispatcher calls
// them. The device key lands in the fallback file: these tests run without a Secret Service.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "accounting_peer.hpp"
#include "app/command_arguments.hpp"
#include "backend/session_slots.hpp"
#include "commands/login.hpp"
#include "commands/registry.hpp"
#include "peer_process.hpp"
#include "wire/user.hpp"

namespace quorvel::commands {
namespace {

namespace fs = std::filesystem;
using backend::Backend;
using backend::session_slots;

// Read by the command's row, as the dispatcher reads them.
app::CommandArguments arguments(std::string_view command, wire::Value args) {
  // Built on the first call and kept until the process ends, so the row pointer taken from it
  // stays valid for the whole test.
  static const app::CommandRegistry commands = registry();
  const app::CommandRow* row = commands.find(command);
  if (row == nullptr) throw std::logic_error("no command " + std::string(command));
  // The row decides which keys are read and as what type. A refused argument throws here, so a
  // mistake in a test shows its own text and never looks like an answer of the command.
  auto read = app::CommandArguments::read(wire::InvokeArguments(std::move(args)), row->name, row->arguments);
  if (!read) throw std::runtime_error(read.error());
  return std::move(read).value();
}

// current_user's answer, as the page would get it.
std::string current_user_json(const app::AppHandle& app) {
  // No session gives the JSON word null, so tests compare one string in both cases.
  auto user = app.auth_state().current_user();
  return user ? wire::write_json(*user) : "null";
}

app::CommandArguments login_args(const std::string& user, const std::string& password) {
  return arguments("login", wire::Object{{"username", user}, {"password", password}});
}

// Gives each test its own identity server process and its own empty home directory. The accounting
// service is not part of the fixture: each test starts one with the credentials it needs, or
// passes an address where the login is expected to fail.
class LoginCommands : public ::testing::Test {
 protected:
  LoginCommands()
      : identity_(quorvel::testing::PeerProcess::start("tests/peers/identity/server.mjs",
                                                       {"--pki", quorvel::testing::test_pki_dir()})) {}

  void SetUp() override {
    // Test name and process id keep parallel runs apart. Removing the directory first clears what
    // an earlier run with the same process id may have left, since a stale device key would
    // falsify the checks on that file.
    home_ = fs::temp_directory_path() /
            ("quorvel-login-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The slots are the process's: a test run in the same process as another must not find the
    // session or the server key of another test's service.
    for (auto backend : {Backend::Solvarin, Backend::Orbentis}) {
      session_slots().clear_backend_session(backend);
      session_slots().clear_server_key(backend);
    }
  }
  void TearDown() override { fs::remove_all(home_); }

  // Only the accounting address varies between tests. The identity server is reached at the
  // loopback address and the port its process reports, while its URL keeps a host name. The extra
  // CA comes from the same directory that is passed to the server as its PKI.
  app::Settings settings(const std::string& solvarin_url) const {
    app::Settings s;
    s.miravex_url = "https://miravex.test";
    s.miravex_addr = "127.0.0.1";
    s.miravex_port = identity_.port();
    s.app_key = app::SecretText("qvTestAppKey0123456789-_abcdefghijklmnopqrs");
    s.solvarin_url = solvarin_url;
    s.orbentis_url = "https://127.0.0.1:9";
    s.extra_ca = quorvel::testing::test_pki_dir() + "/ca.pem";
    return s;
  }

  // Follows from HOME pointing at the test's directory and XDG_CONFIG_HOME being unset in SetUp.
  // Tests use its existence to see whether logout got as far as dropping the device key.
  fs::path device_key_file() const { return home_ / ".config" / "Veltrano" / "Quorvel" / "config" / "kdev.json"; }

  quorvel::testing::PeerProcess identity_;
  fs::path home_;
  gateway::GatewayStream stream_;  // never started: logout only ends its cycle
};

// Follows one session from login to logout. Both services must accept the same typed credentials
// for the login to be silent.
TEST_F(LoginCommands, SignsInAtBothServicesAndLogoutForgetsEverything) {
  backend::testing::AccountingPeer accounting("anna:Geheim-123");
  app::AppHandle app(settings(accounting.base_url()), nullptr);

  ::testing::internal::CaptureStderr();
  // A failed accounting login does not fail the command but writes to standard error, so the empty
  // capture is what shows that the second service was reached too.
  auto answer = login(app, login_args("anna", "Geheim-123"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(answer) << answer.error();
  // The name the identity server confirmed, not the typed one.
  EXPECT_EQ(answer->text, R"({"username":"Anna","groups":["staff","netz"]})");
  EXPECT_EQ(current_user_json(app), R"({"username":"Anna","groups":["staff","netz"]})");
  EXPECT_TRUE(fs::exists(device_key_file()));

  // The accounting service got the credentials as typed.
  const auto log = accounting.log();
  ASSERT_EQ(backend::testing::count_requests(log, "POST", "/auth/login"), 1);
  // Being the last entry, the login is also the final request the accounting service saw. It
  // carries "anna" as typed, while the answer above carries "Anna".
  EXPECT_EQ(log.back().plaintext, R"({"username":"anna","password":"Geheim-123"})");
  ASSERT_TRUE(session_slots().get_session_cookie(Backend::Solvarin));
  // Kept for the comparison after logout: the server key belongs to the service, not to the user,
  // and has to outlive the session.
  const auto server_key = session_slots().cached_server_key(Backend::Solvarin);

  auto out = logout(app, stream_);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->text, "null");
  EXPECT_EQ(current_user_json(app), "null");
  EXPECT_FALSE(fs::exists(device_key_file()));
  // Cookie and stored credentials both have to go, as either one left behind would still belong to
  // the signed-out user.
  EXPECT_EQ(session_slots().get_session_cookie(Backend::Solvarin), std::nullopt);
  EXPECT_FALSE(session_slots().copy_credentials(Backend::Solvarin).has_value());
  EXPECT_EQ(session_slots().cached_server_key(Backend::Solvarin), server_key);
}

// A refused login must change nothing: the user stays signed in and the accounting cookie is still
// the one from the first login.
TEST_F(LoginCommands, AWrongPasswordKeepsTheEarlierSession) {
  backend::testing::AccountingPeer accounting("anna:Geheim-123");
  app::AppHandle app(settings(accounting.base_url()), nullptr);
  ASSERT_TRUE(login(app, login_args("anna", "Geheim-123")));
  const auto cookie = session_slots().get_session_cookie(Backend::Solvarin);

  auto answer = login(app, login_args("anna", "falsch"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Anmeldung fehlgeschlagen (Benutzer oder Passwort falsch)");
  EXPECT_EQ(current_user_json(app), R"({"username":"Anna","groups":["staff","netz"]})");
  EXPECT_EQ(session_slots().get_session_cookie(Backend::Solvarin), cookie);
}

// The identity server alone decides whether login succeeds. With the accounting service down the
// user is still signed in, without an accounting cookie.
TEST_F(LoginCommands, AnUnreachableAccountingServiceIsOneLineOnStandardError) {
  app::AppHandle app(settings("https://127.0.0.1:9"), nullptr);
  ::testing::internal::CaptureStderr();
  auto answer = login(app, login_args("anna", "Geheim-123"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->text, R"({"username":"Anna","groups":["staff","netz"]})");
  // Only the fixed start and end are compared, because the transport's own wording in between is
  // not pinned down here.
  EXPECT_TRUE(err.starts_with("Solvarin-Login (Auslagen/Bestellungen) fehlgeschlagen: Transport(\"")) << err;
  EXPECT_TRUE(err.ends_with("\")\n")) << err;
  // Together with the check of the ending, this shows that the transport's text brings no line
  // break of its own.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(session_slots().get_session_cookie(Backend::Solvarin), std::nullopt);
}

// The accounting service knows anna under another password, so the identity server accepts what
// this service refuses. A refusal is reported as plain Forbidden, without the Transport wrapper of
// a failed connection.
TEST_F(LoginCommands, AnAccountingServiceThatRefusesIsOneLineOnStandardError) {
  backend::testing::AccountingPeer accounting("anna:anderes");
  app::AppHandle app(settings(accounting.base_url()), nullptr);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(login(app, login_args("anna", "Geheim-123")));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Solvarin-Login (Auslagen/Bestellungen) fehlgeschlagen: Forbidden\n");
}

// Nobody is signed in, yet logout still succeeds and empties the slots of both back ends. The
// device key file stays, as there is no session to revoke it for.
TEST_F(LoginCommands, LogoutWithoutASessionLeavesTheDeviceKeyButClearsBothBackEnds) {
  app::AppHandle app(settings("https://127.0.0.1:9"), nullptr);
  fs::create_directories(device_key_file().parent_path());
  std::ofstream(device_key_file()) << R"({"user":"x","device_id":"d","k_dev_b64":"","expires":1})";
  for (auto backend : {Backend::Solvarin, Backend::Orbentis}) {
    // Filled by hand, since no login runs in this test and both slots must hold something for the
    // checks after logout to mean anything.
    session_slots().set_session_cookie(backend, "sid=1");
    session_slots().store_credentials(backend, {"anna", crypto::SecretBytes::copy_of(std::string_view("pw"))});
  }
  auto out = logout(app, stream_);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->text, "null");
  EXPECT_TRUE(fs::exists(device_key_file()));
  for (auto backend : {Backend::Solvarin, Backend::Orbentis}) {
    EXPECT_EQ(session_slots().get_session_cookie(backend), std::nullopt);
    EXPECT_FALSE(session_slots().copy_credentials(backend).has_value());
  }
}

// The session ends even when the identity client cannot be set up, but the error stops logout
// there: the device key file and the accounting cookie stay. Compare the test above, where no
// session exists and the cookies are cleared.
TEST_F(LoginCommands, LogoutWithABrokenIdentityAddressEndsOnlyTheSession) {
  backend::testing::AccountingPeer accounting("anna:Geheim-123");
  auto s = settings(accounting.base_url());
  app::AppHandle app(s, nullptr);
  ASSERT_TRUE(login(app, login_args("anna", "Geheim-123")));

  // Changed only after the login, which needs the working address.
  s.miravex_addr = "not an address";
  app::AppHandle broken(s, nullptr);
  // Moves the session over: take() empties the first handle, and the second one now has a
  // signed-in user to log out.
  broken.auth_state().store(app.auth_state().take().value());
  auto out = logout(broken, stream_);
  ASSERT_FALSE(out);
  EXPECT_TRUE(out.error().starts_with("Netzwerk-/TLS-Fehler: ")) << out.error();
  EXPECT_EQ(current_user_json(broken), "null");
  EXPECT_TRUE(fs::exists(device_key_file()));
  EXPECT_TRUE(session_slots().get_session_cookie(Backend::Solvarin).has_value());
}

}  // namespace
}  // namespace quorvel::commands
