#pragma once
// The one command handler: every call of the page (or of the headless host) comes through
// `invoke_handler`, which finds the command, reads its arguments, runs it inline or as a task,
// and answers the call exactly once.

#include <memory>

#include "app/app_handle.hpp"
#include "app/command_registry.hpp"
#include "app/invocation.hpp"

namespace quorvel::app {

class Dispatcher {
 public:
  Dispatcher(AppHandle app, CommandRegistry registry);

  // True when the name is a registered command: the invocation is then answered exactly once,
  // inline before returning or later from the command's task. False when the name is unknown:
  // the invocation is dropped unanswered, and the front end answers with
  // command_not_found_text (see not_found_reply).
  bool invoke_handler(Invocation invocation) const noexcept;

  const AppHandle& app() const { return app_; }

 private:
  AppHandle app_;
  std::shared_ptr<const CommandRegistry> registry_;
};

// The front end's answer to a name that invoke_handler did not take.
Reply not_found_reply(std::string_view command);

}  // namespace quorvel::app
