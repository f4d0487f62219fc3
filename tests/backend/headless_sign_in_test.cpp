// Signing in end to end: quorvel-headless, the simulated identity server and the simulated
// accounting service, with the requests sent one after the other as the page sends them.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounting_peer.hpp"
#include "peer_process.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// quorvel-headless as a conversation: one request, then its answer, then the next.
class HeadlessSession {
 public:
  explicit HeadlessSession(const std::map<std::string, std::string>& env) {
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> env_text;
    for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = QUORVEL_HEADLESS;
    char* argv[] = {program.data(), nullptr};
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    to_ = in[1];
    from_ = out[0];
    err_ = err[0];
    if (rc != 0) throw std::runtime_error("cannot start quorvel-headless");
  }
  ~HeadlessSession() {
    if (to_ >= 0) close(to_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(from_);
    close(err_);
  }

  // Sends one request and answers the line that answers it.
  std::string call(int id, const std::string& cmd, const std::string& args_json) {
    const std::string line = "{\"id\":" + std::to_string(id) + ",\"cmd\":\"" + cmd + "\",\"args\":" + args_json + "}\n";
    if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) throw std::runtime_error("write");
    const std::string prefix = "{\"id\":" + std::to_string(id) + ",";
    for (;;) {
      std::string answer = read_line();
      if (answer.rfind(prefix, 0) == 0) return answer;
    }
  }

  // Ends the input and collects standard error until the program has gone.
  std::string finish() {
    close(to_);
    to_ = -1;
    std::string err;
    char buf[4096];
    for (ssize_t n; (n = read(err_, buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return err;
  }

 private:
  std::string read_line() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
      if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
        std::string line = buffered_.substr(0, nl);
        buffered_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{from_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) throw std::runtime_error("no answer");
      char buf[4096];
      const ssize_t n = read(from_, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("quorvel-headless closed its output");
      buffered_.append(buf, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1, err_ = -1;
  std::string buffered_;
};

TEST(HeadlessSignIn, LoginCurrentUserLogout) {
  auto identity = testing::PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", testing::test_pki_dir()});
  backend::testing::AccountingPeer accounting("anna:Geheim-123");
  const fs::path home = fs::temp_directory_path() / ("quorvel-headless-sign-in-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);

  HeadlessSession session({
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
