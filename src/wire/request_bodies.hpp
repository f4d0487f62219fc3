#pragma once
// The JSON bodies of the accounting service's log-in and expense requests (written, then sealed
// into the request envelope) and `CreatePosReq`, one new order line as the page sends it and as the
// order bodies carry it. Members are written in the order declared here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/record.hpp"

namespace quorvel::wire {

struct CreatePosReq {
  std::string artikel;
  std::int64_t menge = 1;
  std::string einkaufspreis;
};

struct LoginReq {
  std::string username;
  std::string password;
};

template <>
struct Wire<CreatePosReq> {
  using R = CreatePosReq;
  static constexpr std::string_view name = "CreatePosReq";
  static constexpr auto members = std::tuple{
      member("artikel", &R::artikel),
      member("menge", &R::menge, Absence::defaulted),
      member("einkaufspreis", &R::einkaufspreis),
  };
};

template <>
struct Wire<LoginReq> {
  static constexpr std::string_view name = "LoginReq";
  static constexpr auto members =
      std::tuple{member("username", &LoginReq::username), member("password", &LoginReq::password)};
};

}  // namespace quorvel::wire
