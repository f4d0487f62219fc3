/*
 * Keeps the state behind AppHandle in one shared block, so copies of a handle work on the same
 * session state, runtime and event sink, and the last copy to go frees them.
 */
#include "app/app_handle.hpp"

#include <utility>

namespace quorvel::app {

struct AppHandle::Shared {
  Shared(Settings s, std::shared_ptr<EventSink> e) : settings(std::move(s)), events(std::move(e)) {}
  const Settings settings;
  const std::shared_ptr<EventSink> events;
  AuthState auth_state;
  // Declared last and so destroyed first, while the members above still exist.
  Runtime runtime;
};

AppHandle::AppHandle(Settings settings, std::shared_ptr<EventSink> events)
    : shared_(std::make_shared<Shared>(std::move(settings), std::move(events))) {}

const Settings& AppHandle::settings() const { return shared_->settings; }
AuthState& AppHandle::auth_state() const { return shared_->auth_state; }
Runtime& AppHandle::runtime() const { return shared_->runtime; }

void AppHandle::emit(const std::string& event, const std::string& payload) const {
  // Without a sink the event is dropped silently.
  if (shared_->events) shared_->events->emit(event, payload);
}

}  // namespace quorvel::app
