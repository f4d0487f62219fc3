#pragma once
// The JSON body of the accounting service's log-in request (written, then sealed into the request
// envelope). Members are written in the order declared here.

#include <string>

#include "wire/record.hpp"

namespace quorvel::wire {

struct LoginReq {
  std::string username;
  std::string password;
};

template <>
struct Wire<LoginReq> {
  static constexpr std::string_view name = "LoginReq";
  static constexpr auto members =
      std::tuple{member("username", &LoginReq::username), member("password", &LoginReq::password)};
};

}  // namespace quorvel::wire
