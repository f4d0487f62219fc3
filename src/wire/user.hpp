#pragma once
// The signed-in user as `login` and `current_user` hand it to the page.

#include <string>
#include <vector>

#include "wire/record.hpp"

namespace quorvel::wire {

struct User {
  std::string username;
  std::vector<std::string> groups;
};

template <>
struct Wire<User> {
  static constexpr std::string_view name = "User";
  static constexpr auto members = std::tuple{member("username", &User::username), member("groups", &User::groups)};
};

}  // namespace quorvel::wire
