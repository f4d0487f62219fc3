// quorvel-headless keeps its memory to itself: a crash writes no core dump, and once a login is
// answered no copy of its password is left in the process's memory, its input buffer included.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string_view>

#include "process.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::RunningProcess;

// Runs `body` inside a fresh folder, with core dumps allowed as far as the hard limit lets.
template <class Body>
void in_core_folder(Body body) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quorvel-core-" + std::to_string(getpid()) + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder);
  const auto before = std::filesystem::current_path();
  rlimit saved{};
  getrlimit(RLIMIT_CORE, &saved);
  rlimit allowed = saved;
  allowed.rlim_cur = saved.rlim_max;
  setrlimit(RLIMIT_CORE, &allowed);
  std::filesystem::current_path(folder);
  body(folder);
  std::filesystem::current_path(before);
  setrlimit(RLIMIT_CORE, &saved);
  std::filesystem::remove_all(folder);
}

bool dumped_core(RunningProcess& process) {
  kill(process.pid(), SIGABRT);
  int status = 0;
  process.finish(30s, &status);
  return WIFSIGNALED(status) && WCOREDUMP(status);
}

TEST(HeadlessPrivacy, ACrashLeavesNoCoreDump) {
  in_core_folder([](const std::filesystem::path& folder) {
    // An ordinary process shows that this machine writes core dumps at all.
    RunningProcess ordinary("/bin/cat", {});
    if (!dumped_core(ordinary)) GTEST_SKIP() << "this machine writes no core dumps (core_pattern, RLIMIT_CORE)";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    RunningProcess headless(QUORVEL_HEADLESS, {{"PATH", "/usr/bin:/bin"}});
    headless.write("{\"id\":1,\"cmd\":\"current_user\"}\n");
    // Once it answers, it is past its start.
    for (int i = 0; i < 500 && headless.out().empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(headless.out(), "{\"id\":1,\"ok\":null}\n");
    EXPECT_FALSE(dumped_core(headless));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  });
}

// How often `needle` occurs in the readable memory of `pid`; none when that memory cannot be read
// (only a privileged reader may look into a non-dumpable process). Read a window at a time;
// mappings beyond 1 GiB are reservations, not heaps, and are passed over.
std::optional<int> occurrences_in_memory(pid_t pid, const std::string& needle) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const int mem = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) return std::nullopt;
  constexpr unsigned long kWindow = 1ul << 20, kLargest = 1ul << 30;
  int found = 0;
  bool read_any = false;
  std::string window(kWindow + needle.size(), '\0');
  for (std::string line; std::getline(maps, line);) {
    unsigned long begin = 0, end = 0;
    char permissions[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, permissions) != 3 || permissions[0] != 'r') continue;
    if (end - begin > kLargest) continue;
    // Windows overlap by the needle's length, so one that straddles two is still seen once.
    for (unsigned long at = begin; at < end; at += kWindow) {
      const std::size_t length = std::min<unsigned long>(end - at, kWindow + needle.size() - 1);
      if (pread(mem, window.data(), length, static_cast<off_t>(at)) != static_cast<ssize_t>(length)) break;
      read_any = true;
      const std::string_view bytes(window.data(), length);
      for (auto hit = bytes.find(needle); hit != std::string_view::npos; hit = bytes.find(needle, hit + 1)) {
        if (hit < kWindow) ++found;
      }
    }
  }
  close(mem);
  if (!read_any) return std::nullopt;
  return found;
}

TEST(HeadlessPrivacy, AnAnsweredLoginLeavesNoCopyOfThePasswordInMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator keeps freed blocks aside in memory of its own";
#endif
  // One password short enough to live inside a string object, one that needs the heap. The
  // identity server's port refuses at once, so the login fails right after building its request.
  for (const std::string password : {"Pw-Marker-8373", "Pw-Marker-8373-long-enough-for-the-heap"}) {
    SCOPED_TRACE(password);
    RunningProcess headless(QUORVEL_HEADLESS, {{"PATH", "/usr/bin:/bin"},
                                               {"QUORVEL_MIRAVEX_URL", "https://miravex.test"},
                                               {"QUORVEL_MIRAVEX_ADDR", "127.0.0.1"},
                                               {"QUORVEL_MIRAVEX_PORT", "9"},
                                               {"QUORVEL_APP_KEY", "k"}});
    headless.write("{\"id\":1,\"cmd\":\"login\",\"args\":{\"username\":\"anna\",\"password\":\"" + password + "\"}}\n");
    for (int i = 0; i < 500 && headless.out().empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(headless.out().rfind("{\"id\":1,\"err\":\"Netzwerk-/TLS-Fehler: ", 0), 0u) << headless.out();
    const auto found = occurrences_in_memory(headless.pid(), password);
    if (!found) GTEST_SKIP() << "this test may not read another process's memory";
    EXPECT_EQ(*found, 0);
  }
}

}  // namespace
}  // namespace quorvel
