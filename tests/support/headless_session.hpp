#pragma once
// quorvel-headless as a conversation: one request, then its answer, then the next; event lines
// that arrive in between are kept and can be waited for.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "piped_process.hpp"

namespace quorvel::testing {

class HeadlessSession {
 public:
  HeadlessSession(const std::string& program, const std::map<std::string, std::string>& env) {
    const PipedProcess process = spawn_piped(program, env);
    pid_ = process.pid;
    to_ = process.in;
    from_ = process.out;
    err_ = process.err;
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
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // Sends one request and answers the line that answers it within `limit`; event lines read
  // meanwhile are kept.
  std::string call(int id, const std::string& cmd, const std::string& args_json,
                   std::chrono::seconds limit = std::chrono::seconds(60)) {
    const std::string line = "{\"id\":" + std::to_string(id) + ",\"cmd\":\"" + cmd + "\",\"args\":" + args_json + "}\n";
    for (std::size_t sent = 0; sent < line.size();) {
      const ssize_t n = write(to_, line.data() + sent, line.size() - sent);
      if (n <= 0) throw std::runtime_error("write");
      sent += static_cast<std::size_t>(n);
    }
    const std::string prefix = "{\"id\":" + std::to_string(id) + ",";
    for (;;) {
      std::string answer = read_line(limit);
      if (answer.rfind(prefix, 0) == 0) return answer;
      events_.push_back(std::move(answer));
    }
  }

  // The next event line, in arrival order. Throws when none comes within `wait`.
  std::string next_event(std::chrono::milliseconds wait = std::chrono::seconds(20)) {
    if (!events_.empty()) {
      std::string e = std::move(events_.front());
      events_.pop_front();
      return e;
    }
    return read_line(wait);
  }

  pid_t pid() const { return pid_; }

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
  std::string read_line(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
        std::string line = buffered_.substr(0, nl);
        buffered_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{from_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) throw std::runtime_error("no line in time");
      char buf[65536];
      const ssize_t n = read(from_, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("quorvel-headless closed its output");
      buffered_.append(buf, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1, err_ = -1;
  std::string buffered_;
  std::deque<std::string> events_;
};

}  // namespace quorvel::testing
