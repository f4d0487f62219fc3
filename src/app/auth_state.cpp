/*
 * Guards one optional session with a mutex that each method holds while it replaces, takes or
 * copies from it.
 */
#include "app/auth_state.hpp"

#include <utility>

namespace quorvel::app {

void AuthState::store(AuthSession session) {
  std::optional<AuthSession> replaced;
  {
    std::lock_guard lock(mutex_);
    replaced = std::exchange(session_, std::move(session));
  }
  // `replaced` is released here, outside the lock.
}

std::optional<AuthSession> AuthState::take() {
  std::lock_guard lock(mutex_);
  // A bare move would leave the optional engaged, and current_user would go on reporting a user
  // after the session was taken.
  return std::exchange(session_, std::nullopt);
}

std::optional<User> AuthState::current_user() const {
  std::lock_guard lock(mutex_);
  if (!session_) return std::nullopt;
  return User{session_->user, session_->groups};
}

std::optional<std::string> AuthState::session_device() const {
  std::lock_guard lock(mutex_);
  if (!session_) return std::nullopt;
  return session_->device_id;
}

}  // namespace quorvel::app
