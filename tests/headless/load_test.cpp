// quorvel-headless when calls outrun what the machine can give: a flood of logins to a server that
// accepts and never answers, and the same under an address-space limit.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

#include "app/runtime.hpp"
#include "process.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::RunningProcess;

// A TCP port on loopback whose connections are never accepted: the kernel completes each
// handshake and the client then waits for a TLS answer that never comes. Closing it resets every
// waiting connection at once.
class DeadServer {
 public:
  DeadServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 4096) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
  }
  ~DeadServer() { close(); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::map<std::string, std::string> env_for(int port) {
  return {{"PATH", "/usr/bin:/bin"},
          {"QUORVEL_MIRAVEX_URL", "https://miravex.test"},
          {"QUORVEL_MIRAVEX_ADDR", "127.0.0.1"},
          {"QUORVEL_MIRAVEX_PORT", std::to_string(port)},
          {"QUORVEL_APP_KEY", "flood-key"},
          {"QUORVEL_SOLVARIN_URL", "https://127.0.0.1:" + std::to_string(port)}};
}

std::string logins(int count) {
  std::string input;
  for (int i = 0; i < count; ++i) {
    input += R"({"id":)" + std::to_string(i) + R"(,"cmd":"login","args":{"username":"anna","password":"Geheim-123"}})" "\n";
  }
  return input;
}

// A number from /proc/PID/status, e.g. "Threads" or "VmSize" (in kB); -1 once the process is gone.
long status_value(pid_t pid, std::string_view key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':') {
      return std::stol(line.substr(key.size() + 1));
    }
  }
  return -1;
}

int threads_of(pid_t pid) { return static_cast<int>(std::max(0L, status_value(pid, "Threads"))); }

// Every id from 0 to count-1 answered exactly once, and nothing else on standard output.
void expect_each_answered_once(const std::string& out, int count) {
  std::vector<int> answers(count, 0);
  std::istringstream lines(out);
  const std::regex answer(R"(\{"id":(\d+),"err":".*"\})");
  int other = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, answer) && std::stoi(match[1]) < count) {
      ++answers[std::stoi(match[1])];
    } else {
      ++other;
      ADD_FAILURE() << "unexpected line: " << line;
    }
  }
  for (int i = 0; i < count; ++i) EXPECT_EQ(answers[i], 1) << "id " << i;
  EXPECT_EQ(other, 0);
}

// Samples the thread count until `done` says so or `limit` passes; answers the highest count seen.
template <class Done>
int watch_threads(pid_t pid, std::chrono::seconds limit, Done done) {
  int most = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    const int now = threads_of(pid);
    most = std::max(most, now);
    if (done(now)) break;
    std::this_thread::sleep_for(20ms);
  }
  return most;
}

TEST(HeadlessUnderLoad, AFloodOfLoginsToADeadServerQueuesBeyondThePoolAndEveryCallIsAnswered) {
  constexpr int kCalls = 600;
  DeadServer server;
  RunningProcess headless(QUORVEL_HEADLESS, env_for(server.port()));
  headless.write(logins(kCalls));

  // The pool fills up to its bound (plus the main thread) and stays there while calls queue.
  constexpr int kBound = static_cast<int>(app::Runtime::kMaxWorkers) + 1;
  int most = watch_threads(headless.pid(), 30s, [&](int now) { return now >= kBound; });
  ASSERT_GE(most, kBound);
  const auto settled = std::chrono::steady_clock::now() + 500ms;
  most = std::max(most, watch_threads(headless.pid(), 1s, [&](int) { return std::chrono::steady_clock::now() > settled; }));
  EXPECT_LE(most, kBound + 1) << "threads beyond the pool's bound";
  EXPECT_EQ(headless.out(), "") << "a call was answered while the server still held every connection";

  server.close();
  const auto run = headless.finish(120s);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  expect_each_answered_once(run.out, kCalls);
}

// The stack a new thread of a program started from here gets: glibc takes the stack limit, or 2 MiB
// when there is none.
std::size_t thread_stack_size() {
  rlimit stack{};
  if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY) return 2UL << 20;
  return stack.rlim_cur;
}

// Sanitizer builds reserve far more address space than the limit allows, so they skip it.
TEST(HeadlessUnderLoad, UnderAnAddressSpaceLimitEveryCallIsStillAnsweredOnce) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the address-space limit leaves no room for a sanitizer's shadow memory";
#endif
  constexpr int kCalls = 400;
  constexpr std::size_t kLimit = 600000UL * 1024;
  DeadServer server;
  RunningProcess headless(QUORVEL_HEADLESS, env_for(server.port()));
  // As `ulimit -v 600000` would, but on the running program, before it reads its first line.
  const rlimit limit{kLimit, kLimit};
  ASSERT_EQ(prlimit(headless.pid(), RLIMIT_AS, &limit, nullptr), 0);
  headless.write(logins(kCalls));

  // Each call holds a worker (and its stack) until the server lets go, so the workers fill the
  // address space long before the pool's bound. Wait until no further worker fits: either no
  // further stack fits under the limit, or the program stopped growing with calls still waiting
  // (a thread's other reservations, such as a malloc arena, can be what no longer fits). From then
  // on every call that comes has to be served by what is there. The time limit only bounds a hang.
  const std::size_t room_for_a_worker = thread_stack_size() + (1UL << 20);
  long size_kb = 0;
  long last_size_kb = -1;
  int last_threads = -1;
  auto unchanged_since = std::chrono::steady_clock::now();
  const auto deadline = unchanged_since + 120s;
  while (std::chrono::steady_clock::now() < deadline) {
    size_kb = status_value(headless.pid(), "VmSize");
    if (size_kb < 0 || static_cast<std::size_t>(size_kb) * 1024 + room_for_a_worker > kLimit) break;
    const int threads = threads_of(headless.pid());
    const auto now = std::chrono::steady_clock::now();
    if (size_kb != last_size_kb || threads != last_threads) {
      last_size_kb = size_kb;
      last_threads = threads;
      unchanged_since = now;
    } else if (now - unchanged_since > 2s && static_cast<std::size_t>(size_kb) * 1024 > kLimit * 9 / 10) {
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GT(size_kb, 0) << "the program ended while its calls waited:\n" << headless.finish(5s).err;
  ASSERT_GT(static_cast<std::size_t>(size_kb) * 1024, kLimit * 9 / 10) << "the address space never filled";
  EXPECT_LT(threads_of(headless.pid()), static_cast<int>(app::Runtime::kMaxWorkers)) << "the pool's bound, not the limit, stopped it";

  server.close();
  int status = 0;
  const auto run = headless.finish(180s, &status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "exit " + std::to_string(WEXITSTATUS(status)))
      << "\n" << run.err.substr(0, 4000);
  EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
  expect_each_answered_once(run.out, kCalls);
}

}  // namespace
}  // namespace quorvel
