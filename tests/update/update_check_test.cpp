// The whole update check against the simulated update endpoint (tests/peers/update): what each
// case leaves on standard error, what was fetched, and what was written and started. The check runs
// as the version the build read from VERSION (QUORVEL_VERSION, tests/update/CMakeLists.txt), the
// one the endpoint's releases are the same as, older or newer than.
#include "update/update_check_task.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "peer_process.hpp"
#include "temp_folder.hpp"

namespace quorvel::update {
namespace {

namespace fs = std::filesystem;
using Outcome = CheckReport::Outcome;
using testing::PeerProcess;
using testing::TempFolder;

// Drives the simulated endpoint with JSON orders and reads back its answers. A test offers a case,
// runs the check against endpoint() and then looks at log().
class UpdatePeer {
 public:
  UpdatePeer() : process_(PeerProcess::start("tests/peers/update/server.mjs", {"--pki", testing::test_pki_dir()})) {}

  // `faults`: the endpoint's fault switches, as the items of a JSON array ("" for none).
  void offer(const std::string& name, const fs::path& marker, const std::string& faults = "") {
    // The parts are put in without escaping, so names and paths must hold no quotes or
    // backslashes. With "good", marker /m/17 and the fault "redirect-manifest" the order reads
    // {"op":"case","name":"good","marker":"/m/17","faults":["redirect-manifest"]}.
    const std::string answer = process_.order(R"({"op":"case","name":")" + name + R"(","marker":")" + marker.string() +
                                              R"(","faults":[)" + faults + "]}");
    // Throwing ends the test at once; otherwise it would go on without the case it asked for.
    if (answer != "true") throw std::runtime_error("the update endpoint refused the case " + name + ": " + answer);
    // The log then holds just the requests of the check that follows, which the tests rely on when
    // they look for the first entry or for an empty log.
    process_.order(R"({"op":"clear_log"})");
  }
  // The answer is a bare JSON string, so it is wrapped as the member k of an object to let the
  // member reader decode it.
  std::string pubkey() { return testing::json_string_member(R"({"k":)" + process_.order(R"({"op":"pubkey"})") + "}", "k"); }
  std::string log() { return process_.order(R"({"op":"log"})"); }
  std::string endpoint() const { return "https://127.0.0.1:" + std::to_string(process_.port()) + "/latest.json"; }

 private:
  PeerProcess process_;
};

// What a folder holds, as "name mode" lines, recursively, in name order.
std::string listing(const fs::path& root) {
  std::vector<std::string> lines;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat st{};
    // lstat reports a symbolic link itself, not its target, so a link cannot pass for the file it
    // points to.
    lstat(entry.path().c_str(), &st);
    std::ostringstream line;
    line << fs::relative(entry.path(), root).string() << ' ' << std::oct << (st.st_mode & 07777);
    lines.push_back(line.str());
  }
  // Directory iteration has no fixed order. Sorting also puts a folder before its contents, as the
  // space after its name sorts before the slash in "folder/file".
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The marker the test installer writes, once it is there (up to 10 s); empty when it never comes.
std::string wait_for_marker(const fs::path& marker, std::chrono::milliseconds wait = std::chrono::seconds(10)) {
  // The steady clock keeps the deadline right when the system time is changed during the wait.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // If the marker never came, the stream fails to open and the result is empty.
  std::ifstream in(marker);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The installer ran apart from us: its arguments, a session of its own, nothing to read.
void expect_started_alone(const std::string& marker_text, const std::string& name) {
  // The marker holds four lines, such as "--passive", "--update", "session=4711 pid=4711" and
  // "stdin=/dev/null". A missing line leaves its string empty and fails its check below.
  std::istringstream lines(marker_text);
  std::string passive, update, session, input;
  std::getline(lines, passive);
  std::getline(lines, update);
  std::getline(lines, session);
  std::getline(lines, input);
  EXPECT_EQ(passive + " " + update, "--passive --update") << name;
  int sid = 0, pid = 0;
  // A failed ASSERT returns from this helper alone; the calling test goes on.
  ASSERT_EQ(std::sscanf(session.c_str(), "session=%d pid=%d", &sid, &pid), 2) << name << ": " << marker_text;
  // A session's id is the process id of its leader, so equal numbers mean that the installer leads
  // its session. The next check makes sure it is not the session of this test.
  EXPECT_EQ(sid, pid) << name << ": not the leader of a session of its own";
  EXPECT_NE(sid, getsid(0)) << name;
  EXPECT_EQ(input, "stdin=/dev/null") << name;
}

// GoogleTest builds a new fixture for each test, so every test has its own endpoint process and
// empty folders. Cases within one test share them and have to clean up after themselves.
class UpdateCheck : public ::testing::Test {
 protected:
  // Returns a fresh value on each call, so a test can change its copy freely. The environment is a
  // fixed one that leads TMPDIR and XDG_CACHE_HOME to the test folders, and the extra anchor is
  // the CA from the same folder the endpoint gets its PKI from.
  UpdateCheckSettings settings() {
    return {.updater = {.endpoint = peer_.endpoint(),
                        .public_key = peer_.pubkey(),
                        .extra_ca = testing::test_pki_dir() + "/ca.pem",
                        .running_version = QUORVEL_VERSION},
            .environment = platform::fixed_environment(
                {{"TMPDIR", temp_root_.path().string()}, {"XDG_CACHE_HOME", cache_.path().string()}})};
  }

  UpdatePeer peer_;
  TempFolder temp_root_;  // where installers are written
  TempFolder cache_;      // where they are written when the temporary folder will not do
  TempFolder markers_;    // where test installers report
};

// Runs each row through the same steps: offer the case, check, compare the report, then the
// request log, then the disk. Rows without a started installer must leave the temporary folder
// empty, and this includes "bad-interpreter", whose package passes verification and fails only
// when it is started.
TEST_F(UpdateCheck, EachCaseEndsWithItsOneLineAndTouchesTheDiskOnlyForAVerifiedInstaller) {
  const std::string check = "Update-Prüfung fehlgeschlagen: ";
  const std::string install = "Update-Installation fehlgeschlagen: ";
  const struct {
    const char* name;
    Outcome outcome;
    std::string line;
    // It is nullptr for "redirect-http" too, although that row fails in the installation: the
    // redirect is refused before any package path is asked for.
    const char* package;  // the package path fetched, or nullptr for none
    const char* faults = "";
  } cases[] = {
      {"no-update", Outcome::no_update, "", nullptr},
      {"same", Outcome::no_update, "", nullptr},
      {"older", Outcome::no_update, "", nullptr},
      {"same-other-platform", Outcome::no_update, "", nullptr},
      {"other-platform", Outcome::check_failed, check + "the release manifest has no package for linux-x86_64-run or linux-x86_64", nullptr},
      {"broken-manifest", Outcome::check_failed, check + "invalid release manifest: EOF while parsing a value at line 1 column 58", nullptr},
      {"bad-pub-date", Outcome::check_failed, check + "invalid release manifest: pub_date is no RFC 3339 date-time", nullptr},
      {"server-error", Outcome::check_failed, check + "the update endpoint answered 500 Internal Server Error", nullptr},
      {"package-missing", Outcome::install_failed, install + "Download request failed with status: 404 Not Found", "/packages/installer"},
      {"other-key", Outcome::install_failed, install + "the signature was made with another key (key id mismatch)", "/packages/installer"},
      {"tampered", Outcome::install_failed, install + "the signature does not match the data", "/packages/installer"},
      {"not-installer", Outcome::install_failed, install + "the package is neither an installer nor a .tar.gz archive", "/packages/notes.txt"},
      {"archive-two", Outcome::install_failed, install + "the archive holds more than one file", "/packages/two.tar.gz"},
      {"bad-interpreter", Outcome::install_failed, install + "the installer could not be started: No such file or directory", "/packages/installer"},
      {"good", Outcome::installer_started, "", "/packages/installer"},
      {"archive", Outcome::installer_started, "", "/packages/installer.tar.gz"},
      {"single", Outcome::installer_started, "", "/packages/installer"},
      // Release hosts redirect: up to five times, each to https, with the same headers and trust.
      {"good", Outcome::installer_started, "", "/packages/installer", R"("redirect-manifest")"},
      {"archive", Outcome::installer_started, "", "/packages/installer.tar.gz", R"("redirect-package")"},
      {"package-missing", Outcome::install_failed, install + "Download request failed with status: 404 Not Found",
       "/packages/installer", R"("redirect-manifest","redirect-package")"},
      {"good", Outcome::check_failed, check + "the request was redirected more than 5 times", nullptr, R"("redirect-six")"},
      {"good", Outcome::install_failed, install + "the request was redirected to a URL that is not https", nullptr,
       R"("redirect-http")"},
  };
  for (const auto& c : cases) {
    // Names occur more than once in the table, so the faults are added to tell the rows apart in a
    // failure message.
    const std::string label = std::string(c.name) + (*c.faults ? " " : "") + c.faults;
    SCOPED_TRACE(label);
    // The row's index names the marker, so "good" in row 14 and again in row 17 cannot be
    // satisfied by the same file. This needs `c` to be a reference into the array.
    const fs::path marker = markers_.path() / std::to_string(&c - cases);
    peer_.offer(c.name, marker, c.faults);
    const CheckReport report = check_and_install(settings());
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.line, c.line);

    // The manifest is asked for as JSON, the package (when at all) as bytes, both by the updater.
    const std::string log = peer_.log();
    // The delimiter x is needed because the text itself contains a parenthesis followed by a
    // quote, which would end a plain raw string. QUORVEL_VERSION has to be a string literal to be
    // joined here.
    const std::string user_agent = R"x("user_agent":"quorvel-updater/)x" QUORVEL_VERSION R"x( (linux; x86_64)")x";
    // Position 1 comes right after the opening bracket of the JSON array, so this has to be the
    // first request of the check.
    EXPECT_EQ(log.find(R"({"method":"GET","path":"/latest.json","accept":"application/json",)" + user_agent + "}"), 1u) << log;
    // Every request, each redirect's included, carries the updater's user agent and its Accept.
    const auto count = [&](const std::string& text) {
      std::size_t n = 0;
      for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
      return n;
    };
    // Accept and user agent are matched as one piece, so a request with either of them wrong is
    // missing from the left side. A log of one manifest and one package request gives 1 + 1
    // against 2.
    EXPECT_EQ(count(R"("accept":"application/json",)" + user_agent) + count(R"("accept":"application/octet-stream",)" + user_agent),
              count(R"({"method":"GET",)"))
        << log;
    const auto first_package = log.find(R"("path":"/packages/)");
    EXPECT_EQ(c.package != nullptr, first_package != std::string::npos) << log;
    // When no package was fetched, first_package is npos and adding 1 wraps to 0, so the search
    // covers the whole log again and still finds nothing.
    EXPECT_EQ(log.find(R"("path":"/packages/)", first_package + 1), std::string::npos) << "one package at most: " << log;
    if (c.package) {
      EXPECT_NE(log.find(std::string(R"({"method":"GET","path":")") + c.package +
                         R"(","accept":"application/octet-stream",)" + user_agent + "}"),
                std::string::npos)
          << log;
    }

    if (c.outcome == Outcome::installer_started) {
      // One private folder with the one installer in it, and the installer ran.
      const std::string files = listing(temp_root_.path());
      // The folder's name is not known beforehand, so it is taken from the first line, up to the
      // space before the mode. The comparison with the full listing then rules out any further
      // file.
      const std::string folder = files.substr(0, files.find(' '));
      EXPECT_EQ(folder.rfind("quorvel-update-", 0), 0u) << files;
      EXPECT_EQ(files, folder + " 700\n" + folder + "/quorvel-installer 700\n");
      // The wait has to come before the folder is removed, since the installer runs on its own and
      // its file must still be there when it starts.
      expect_started_alone(wait_for_marker(marker), label);
      // Later rows expect an empty folder or exactly one new installer in it. remove_all takes the
      // folder itself away too, so it is created again.
      fs::remove_all(temp_root_.path());
      fs::create_directory(temp_root_.path());
    } else {
      EXPECT_EQ(listing(temp_root_.path()), "") << "nothing may be written";
      EXPECT_FALSE(fs::exists(marker));
    }
  }
}

TEST_F(UpdateCheck, TemporaryFolderThatOthersMayWriteLeavesTheInstallerToTheCacheFolder) {
  // The umask does not apply to chmod, so the folder really gets write permission for everyone.
  chmod(temp_root_.path().c_str(), 0777);  // and no sticky bit: another user could rename our folder
  const fs::path marker = markers_.path() / "good";
  peer_.offer("good", marker);
  const CheckReport report = check_and_install(settings());
  EXPECT_EQ(report.outcome, Outcome::installer_started) << report.line;
  EXPECT_EQ(listing(temp_root_.path()), "");
  // The program's cache folder, one private folder in it, the one installer in that.
  const std::string files = listing(cache_.path());
  const std::string program = "tovk.veltrano.quorvel";
  // Start of the second line: the first is the program's 21-character name, " 700" and a newline,
  // so 26. The listing's order makes that second line the private folder.
  const auto second = files.find('\n') + 1;
  const std::string folder = files.substr(second, files.find(' ', second) - second);
  EXPECT_EQ(folder.rfind(program + "/quorvel-update-", 0), 0u) << files;
  EXPECT_EQ(files, program + " 700\n" + folder + " 700\n" + folder + "/quorvel-installer 700\n");
  expect_started_alone(wait_for_marker(marker), "good");
}

// Each row spoils one setting of an otherwise working set. The endpoint still offers a good
// release, so a check that went ahead regardless would show up in the log.
TEST_F(UpdateCheck, SettingsThatCannotMakeAnUpdaterMakeItUnavailable) {
  const std::string prefix = "Updater nicht verfügbar: ";
  const struct {
    const char* name;
    void (*change)(UpdateCheckSettings&);
    std::string line;
  } cases[] = {
      {"no endpoint", [](UpdateCheckSettings& s) { s.updater.endpoint.clear(); },
       prefix + "no update endpoint is set (QUORVEL_UPDATE_URL)"},
      {"plain http", [](UpdateCheckSettings& s) { s.updater.endpoint.replace(0, 5, "http"); },
       prefix + "the update endpoint is no https URL"},
      {"no key", [](UpdateCheckSettings& s) { s.updater.public_key.clear(); },
       prefix + "no public key for update packages is set (QUORVEL_UPDATE_PUBKEY)"},
      {"extra anchors unreadable", [](UpdateCheckSettings& s) { s.updater.extra_ca = "/nonexistent/ca.pem"; },
       prefix + "zusätzliche Vertrauensanker nicht lesbar: /nonexistent/ca.pem: No such file or directory"},
  };
  for (const auto& c : cases) {
    // Settings are made anew for each row, so one row's change does not reach the next.
    auto s = settings();
    c.change(s);
    peer_.offer("good", markers_.path() / "never");
    const CheckReport report = check_and_install(s);
    EXPECT_EQ(report.outcome, Outcome::unavailable) << c.name;
    EXPECT_EQ(report.line, c.line) << c.name;
    // The log was cleared by offer(), so an empty array means that no request arrived after it.
    EXPECT_EQ(peer_.log(), "[]") << c.name << ": nothing may be asked";
  }
}

// A key that is set but unreadable does not count as a missing one: the outcome is install_failed,
// not unavailable.
TEST_F(UpdateCheck, KeyThatDoesNotDecodeFailsTheInstallationNotTheCheck) {
  auto s = settings();
  s.updater.public_key = "not base64!";
  peer_.offer("good", markers_.path() / "never");
  const CheckReport report = check_and_install(s);
  EXPECT_EQ(report.outcome, Outcome::install_failed);
  // rfind with position 0 tests for a prefix; what follows it in the line is left open.
  EXPECT_EQ(report.line.rfind("Update-Installation fehlgeschlagen: the public key is not Base64", 0), 0u) << report.line;
  EXPECT_EQ(listing(temp_root_.path()), "");
}

TEST_F(UpdateCheck, UnreachableEndpointIsOneCheckLine) {
  auto s = settings();
  s.updater.endpoint = "https://127.0.0.1:1/latest.json";  // nothing listens on port 1
  const CheckReport report = check_and_install(s);
  EXPECT_EQ(report.outcome, Outcome::check_failed);
  EXPECT_EQ(report.line.rfind("Update-Prüfung fehlgeschlagen: ", 0), 0u) << report.line;
  // The reason for the failed connection is not pinned down, but there has to be one after the
  // prefix.
  EXPECT_GT(report.line.size(), std::string("Update-Prüfung fehlgeschlagen: ").size());
}

// Both checks use the same settings and differ only in SSL_CERT_FILE. The refusal comes first to
// show that nothing else makes the test CA trusted, and the second check passes only if the
// system's store is looked up again.
TEST_F(UpdateCheck, ServerTrustedOnlyByTheSystemStoreIsAccepted) {
  // Without the extra anchors the test CA is trusted nowhere ...
  auto s = settings();
  s.updater.extra_ca.clear();
  peer_.offer("no-update", markers_.path() / "never");
  const CheckReport refused = check_and_install(s);
  EXPECT_EQ(refused.outcome, Outcome::check_failed) << refused.line;
  // ... until the system's store holds it.
  setenv("SSL_CERT_FILE", (testing::test_pki_dir() + "/ca.pem").c_str(), 1);
  const CheckReport accepted = check_and_install(s);
  // Taken back before the result is judged, so the variable does not reach later tests in this
  // process.
  unsetenv("SSL_CERT_FILE");
  EXPECT_EQ(accepted.outcome, Outcome::no_update) << accepted.line;
}

TEST_F(UpdateCheck, TaskWritesItsLineAndTheProgramRunsOn) {
  peer_.offer("tampered", markers_.path() / "never");
  ::testing::internal::CaptureStderr();
  // The call has to return here, as a task that ended the process would take the test with it. The
  // captured text must be the one line and its newline, nothing more.
  update_check_task(settings());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Update-Installation fehlgeschlagen: the signature does not match the data\n");
}

TEST_F(UpdateCheck, TaskEndsTheProcessWithZeroOnceTheInstallerRuns) {
  const fs::path marker = markers_.path() / "good";
  peer_.offer("good", marker);
  // Built before the death test, so the key is asked of the endpoint by the test process itself.
  const auto s = settings();
  // The task runs in a child process, so its exit leaves the test running. The pattern ^$ demands
  // that nothing is written to standard error.
  EXPECT_EXIT(update_check_task(s), ::testing::ExitedWithCode(0), "^$");
  // The child has already ended by now, so a marker that is still to come also shows that the
  // installer outlives the program that started it.
  expect_started_alone(wait_for_marker(marker), "good");
}

}  // namespace
}  // namespace quorvel::update
