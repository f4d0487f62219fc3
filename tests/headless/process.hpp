#pragma once
// Runs a program with a given environment and standard input and collects what it writes,
// feeding and reading at once so that neither side can block the other.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "piped_process.hpp"

namespace quorvel::testing {

struct Finished {
  int exit_code = -1;  // -1 when killed after the time limit
  std::string out;
  std::string err;
};

inline Finished run_process(const std::string& program, const std::map<std::string, std::string>& env,
                            const std::string& input, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const PipedProcess process = spawn_piped(program, env);
  const pid_t pid = process.pid;

  Finished result;
  std::size_t written = 0;
  int to_child = process.in;
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3] = {{out_open ? process.out : -1, POLLIN, 0},
                     {err_open ? process.err : -1, POLLIN, 0},
                     {to_child, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
        } else {
          (i == 0 ? out_open : err_open) = false;
        }
      }
    }
    if (to_child >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(to_child, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        close(to_child);
        to_child = -1;
      }
    }
  }
  if (to_child >= 0) close(to_child);
  close(process.out);
  close(process.err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A program running with pipes on its standard streams, for tests that watch it while it runs: its
// output is collected by a thread of its own, so the program never blocks on a full pipe.
class RunningProcess {
 public:
  RunningProcess(const std::string& program, const std::map<std::string, std::string>& env) {
    const PipedProcess process = spawn_piped(program, env);
    pid_ = process.pid;
          input_ = process.in;
    collector_ = std::thread([this, out = process.out, err = process.err] { collect(out, err); });
  }
  ~RunningProcess() {
    if (collector_.joinable()) finish(std::chrono::seconds(5));
  }

  pid_t pid() const { return pid_; }

  void write(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(input_, text.data() + done, text.size() - done);
      if (n <= 0) throw std::runtime_error("the program stopped reading");
      done += static_cast<std::size_t>(n);
    }
  }

  // Everything it wrote to standard output so far.
  std::string out() {
    std::lock_guard lock(mutex_);
    return out_;
  }

  // Ends the input and waits for the end; killed when `limit` passes first. The raw wait status
  // goes to `status`.
  Finished finish(std::chrono::seconds limit, int* status = nullptr) {
    if (input_ >= 0) close(input_);
    input_ = -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int wait_status = 0;
    while (waitpid(pid_, &wait_status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &wait_status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    collector_.join();
    if (status) *status = wait_status;
    std::lock_guard lock(mutex_);
    return Finished{WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, out_, err_};
  }

 private:
  void collect(int out, int err) {
    bool open[2] = {true, true};
    while (open[0] || open[1]) {
      pollfd fds[2] = {{open[0] ? out : -1, POLLIN, 0}, {open[1] ? err : -1, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      char buffer[65536];
      for (int i = 0; i < 2; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n <= 0) {
          open[i] = false;
          continue;
        }
        std::lock_guard lock(mutex_);
        (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
      }
    }
    close(out);
    close(err);
  }

  pid_t pid_ = 0;
  int input_ = -1;
  std::mutex mutex_;
  std::string out_, err_;
  std::thread collector_;
};

}  // namespace quorvel::testing
