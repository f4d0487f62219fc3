#include "peer_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace quorvel::testing {

std::string source_dir() { return QUORVEL_SOURCE_DIR; }
std::string test_pki_dir() { return QUORVEL_TEST_PKI_DIR; }

PeerProcess PeerProcess::start(const std::string& script, const std::vector<std::string>& args,
                               std::chrono::milliseconds wait) {
  // A peer that died must fail the test with a message, not kill it with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int in_pipe[2];
  int out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);

  std::vector<std::string> argv_text = {"node", source_dir() + "/" + script};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  PeerProcess peer;
  const int rc = posix_spawnp(&peer.pid_, "node", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in_pipe[0]);
  close(out_pipe[1]);
  peer.to_peer_ = in_pipe[1];
  peer.from_peer_ = out_pipe[0];
  if (rc != 0) throw std::runtime_error(std::string("cannot start node: ") + std::strerror(rc));

  const std::string first = peer.read_line(wait);
  const auto at = first.find("\"listening\":");
  if (at == std::string::npos) throw std::runtime_error("peer did not report its port: " + first);
  peer.port_ = static_cast<std::uint16_t>(std::stoi(first.substr(at + 12)));
  return peer;
}

PeerProcess::PeerProcess(PeerProcess&& other) noexcept
    : pid_(other.pid_),
      to_peer_(other.to_peer_),
      from_peer_(other.from_peer_),
      port_(other.port_),
      next_id_(other.next_id_),
      buffered_(std::move(other.buffered_)) {
  other.pid_ = -1;
  other.to_peer_ = other.from_peer_ = -1;
}

PeerProcess::~PeerProcess() {
  if (to_peer_ >= 0) close(to_peer_);
  if (pid_ > 0) {
    // Closing stdin asks the peer to leave; give it a moment, then insist.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      usleep(20'000);
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (from_peer_ >= 0) close(from_peer_);
}

std::string PeerProcess::read_line(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (const auto lf = buffered_.find('\n'); lf != std::string::npos) {
      std::string line = buffered_.substr(0, lf);
      buffered_.erase(0, lf + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("peer did not answer in time");
    pollfd fd{from_peer_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[65536];
    const ssize_t n = read(from_peer_, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("peer closed its output");
    buffered_.append(buf, static_cast<size_t>(n));
  }
}

std::string PeerProcess::order(const std::string& json_object) {
  const int id = next_id_++;
  const auto brace = json_object.find('{');
  if (brace == std::string::npos) throw std::invalid_argument("order must be a JSON object");
  std::string line = json_object;
  line.insert(brace + 1, "\"id\":" + std::to_string(id) + (json_object.find(':') != std::string::npos ? "," : ""));
  line += '\n';
  for (size_t sent = 0; sent < line.size();) {
    const ssize_t n = write(to_peer_, line.data() + sent, line.size() - sent);
    if (n <= 0) throw std::runtime_error("peer does not take orders");
    sent += static_cast<size_t>(n);
  }
  const std::string prefix = "{\"id\":" + std::to_string(id) + ",\"ok\":";
  for (;;) {
    std::string answer = read_line(std::chrono::seconds(10));
    if (answer.rfind(prefix, 0) == 0) return answer.substr(prefix.size(), answer.size() - prefix.size() - 1);
  }
}

std::string json_string_member(const std::string& json, const std::string& key) {
  const std::string needle = "\"" + key + "\":\"";
  const auto at = json.rfind(needle);
  if (at == std::string::npos) return {};
  const auto start = at + needle.size();
  return json.substr(start, json.find('"', start) - start);
}

}  // namespace quorvel::testing
