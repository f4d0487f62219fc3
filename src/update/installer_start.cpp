#include "update/installer_start.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.hpp"

extern char** environ;

namespace quorvel::update {
namespace {

constexpr std::string_view installer_name = "quorvel-installer";

Status write_executable(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
  if (fd < 0) return Err{platform::system_error_text(errno)};
  int error = 0;
  // The umask must not take the execute bit away.
  if (::fchmod(fd, 0700) != 0) error = errno;
  for (std::size_t done = 0; error == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    else done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return Err{platform::system_error_text(error)};
  return {};
}

// Spawns `program` detached: a new session (no controlling terminal, no process group of ours),
// no blocked signals, the usual dispositions back for signals a parent tends to ignore.
int spawn_detached(const std::filesystem::path& program) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int s : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM, SIGTTIN, SIGTTOU}) {
    sigaddset(&defaults, s);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> texts = {program.string()};
  for (const auto s : installer_switches) texts.emplace_back(s);
  std::vector<char*> argv;
  for (auto& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);

  int rc = 0;
  // Another thread that forks while the file is still open for writing holds it open in its
  // child until that child executes: the start then fails with ETXTBSY for a moment.
  for (int attempt = 0; attempt < 20; ++attempt) {
    pid_t pid = 0;
    rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    if (rc != ETXTBSY) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc;
}

}  // namespace

Status start_installer(std::string_view installer, const std::filesystem::path& root) {
  std::string folder_template = (root / "quorvel-update-XXXXXX").string();
  if (::mkdtemp(folder_template.data()) == nullptr) {
    return Err{"the installer could not be written: " + platform::system_error_text(errno)};
  }
  const std::filesystem::path folder = folder_template;  // made 0700 by mkdtemp
  const auto remove_folder = [&] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  };
  const auto file = folder / installer_name;
  if (auto written = write_executable(file, installer); !written) {
    remove_folder();
    return Err{"the installer could not be written: " + written.error()};
  }
  if (const int rc = spawn_detached(file); rc != 0) {
    remove_folder();
    return Err{"the installer could not be started: " + platform::system_error_text(rc)};
  }
  return {};
}

}  // namespace quorvel::update
