#pragma once
// The signed-in session as the identity server confirmed it: what the sign-in hands back and the
// application keeps while the user is signed in. Replaced whole, never edited. It holds no
// password and no key.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::identity {

struct AuthSession {
  std::string user;
  std::vector<std::string> groups;  // in the server's order
  std::string device_id;
  std::uint64_t expires = 0;  // end of the device key's validity, Unix seconds
};

}  // namespace quorvel::identity
