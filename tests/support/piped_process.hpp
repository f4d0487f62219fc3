#pragma once
// Starts a program with a given environment (and nothing else) and pipes on its standard input,
// output and error; the test process ignores SIGPIPE, so a child that stops reading fails our write
// instead of ending the test. Only the sanitizers' settings of the test itself go along unasked: a
// program started in a sanitizer build runs under the same suppressions and halts as the test does.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::testing {

struct PipedProcess {
  pid_t pid = 0;
  int in = -1;   // its standard input, ours to write
  int out = -1;  // its standard output, ours to read
  int err = -1;  // its standard error, ours to read
};

inline PipedProcess spawn_piped(const std::string& program, const std::map<std::string, std::string>& env) {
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
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name); value != nullptr && !env.contains(name)) {
      env_text.push_back(std::string(name) + "=" + value);
    }
  }
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program_copy = program;
  char* argv[] = {program_copy.data(), nullptr};
  PipedProcess process;
  const int spawned = posix_spawn(&process.pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("cannot start " + program);
  }
  process.in = in[1];
  process.out = out[0];
  process.err = err[0];
  return process;
}

}  // namespace quorvel::testing
