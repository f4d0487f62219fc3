#pragma once
// Events of the program, delivered to the page of the window. The dispatcher gets the sink at
// registration, before the shell exists; events emitted before the window opens have no page
// to reach and are dropped.

#include <atomic>

#include "app/invocation.hpp"
#include "shell/shell.hpp"

namespace quorvel::desktop {

class ShellEventSink final : public app::EventSink {
 public:
  void attach(shell::Shell* shell) { shell_.store(shell); }
  void emit(const std::string& event, const std::string& payload) override {
    if (auto* shell = shell_.load()) shell->emit(event, payload);
  }

 private:
  std::atomic<shell::Shell*> shell_{nullptr};
};

}  // namespace quorvel::desktop
