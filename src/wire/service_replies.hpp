#pragma once
// Plain JSON read straight from the accounting service's reply bodies, the stored device-key
// record, and the identity server's login reply. The readers take the values as they are: what a
// key, a nonce or an expiry means is the caller's business.

#include <cstdint>
#include <string>
#include <vector>

#include "wire/record.hpp"

namespace quorvel::wire {

struct PubkeyWrap {
  std::string public_key;
};

struct SessionInfo {
  std::string username;  // empty when the reply names no user
};

struct EncResponse {
  std::string ct_base64;
  std::string nonce_base64;
  std::string data_base64;
};

struct Gespeichert {
  std::string user;
  std::string device_id;
  std::string k_dev_b64;
  std::uint64_t expires = 0;
};

struct LoginAntwort {
  std::string user;
  std::vector<std::string> groups;
  std::string mlkem_ct;
  std::string device_id;
  std::uint64_t expires = 0;
};

template <>
struct Wire<PubkeyWrap> {
  static constexpr std::string_view name = "PubkeyWrap";
  static constexpr auto members = std::tuple{member("public_key", &PubkeyWrap::public_key)};
};

template <>
struct Wire<SessionInfo> {
  static constexpr std::string_view name = "SessionInfo";
  static constexpr auto members = std::tuple{member("username", &SessionInfo::username, Absence::defaulted)};
};

template <>
struct Wire<EncResponse> {
  using R = EncResponse;
  static constexpr std::string_view name = "EncResponse";
  static constexpr auto members = std::tuple{member("ct_base64", &R::ct_base64),
                                             member("nonce_base64", &R::nonce_base64),
                                             member("data_base64", &R::data_base64)};
};

template <>
struct Wire<Gespeichert> {
  using R = Gespeichert;
  static constexpr std::string_view name = "Gespeichert";
  static constexpr auto members = std::tuple{member("user", &R::user), member("device_id", &R::device_id),
                                             member("k_dev_b64", &R::k_dev_b64), member("expires", &R::expires)};
};

template <>
struct Wire<LoginAntwort> {
  using R = LoginAntwort;
  static constexpr std::string_view name = "LoginAntwort";
  static constexpr auto members =
      std::tuple{member("user", &R::user), member("groups", &R::groups), member("mlkem_ct", &R::mlkem_ct),
                 member("device_id", &R::device_id), member("expires", &R::expires)};
};

}  // namespace quorvel::wire
