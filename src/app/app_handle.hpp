#pragma once
// What a command can reach of the running application: the settings, the session state, the event
// bridge to the page and the task runtime.
//
// A handle is cheap to copy and keeps all of these alive, so a task that outlives the call that
// started it (a stream, say) holds its own copy and never refers to anything that may be gone.

#include <memory>
#include <string>

#include "app/auth_state.hpp"
#include "app/invocation.hpp"
#include "app/runtime.hpp"
#include "app/settings.hpp"

namespace quorvel::app {

class AppHandle {
 public:
  AppHandle(Settings settings, std::shared_ptr<EventSink> events);

  const Settings& settings() const;
  AuthState& auth_state() const;
  Runtime& runtime() const;

  // Sends a named event with a text payload to every page; callable from any thread.
  void emit(const std::string& event, const std::string& payload) const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace quorvel::app
