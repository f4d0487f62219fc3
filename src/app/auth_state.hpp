#pragma once
// Who is signed in: one lock over an optional session, shared by `login`, `logout`,
// `current_user` and `start_netz_stream` for the life of the process. The lock is held only to
// copy, replace or take the session, never across I/O, so the window thread never waits on the
// network for it.

#include <mutex>
#include <optional>
#include <string>

#include "identity/auth_session.hpp"
#include "wire/user.hpp"

namespace quorvel::app {

using identity::AuthSession;

// What the page may learn of the session: `username` and `groups`, never the device id or the
// expiry.
using User = wire::User;

class AuthState {
 public:
  // Replaces whatever is held, also a session of another user.
  void store(AuthSession session);

  // Moves the session out, leaving none.
  std::optional<AuthSession> take();

  // The held session's user and groups, or none. Expiry is not judged here.
  std::optional<User> current_user() const;

  // The device the held session signed in, or none: the one the gateway stream must follow.
  std::optional<std::string> session_device() const;

 private:
  mutable std::mutex mutex_;
  std::optional<AuthSession> session_;
};

}  // namespace quorvel::app
