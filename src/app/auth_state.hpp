#pragma once
// Who is signed in: one lock over an optional session, shared by `login`, `logout` and
// `current_user` for the life of the process. The lock is held only to copy, replace or take the
// session, never across I/O, so the window thread never waits on the network for it.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "wire/user.hpp"

namespace quorvel::app {

// The signed-in session as the identity server confirmed it. Replaced whole, never edited.
// It holds no password and no key.
struct AuthSession {
  std::string user;
  std::vector<std::string> groups;  // in the server's order
  std::string device_id;
  std::uint64_t expires = 0;  // end of the device key's validity, Unix seconds
};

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

 private:
  mutable std::mutex mutex_;
  std::optional<AuthSession> session_;
};

}  // namespace quorvel::app
