#pragma once
// The one error of the identity and accounting clients and of every command built on them.
// Each of the five kinds has a fixed German display text; that text is what the page shows.

#include <cstdint>
#include <string>

#include "wire/value.hpp"

namespace quorvel::identity {

class AuthError {
 public:
  // The order is the tag order; it is part of the error's identity, not just a list.
  enum class Kind : std::uint8_t { Transport, InvalidCredentials, Forbidden, KeyExchange, Unexpected };

  static AuthError transport(std::string detail) { return {Kind::Transport, std::move(detail)}; }
  static AuthError invalid_credentials() { return {Kind::InvalidCredentials, {}}; }
  static AuthError forbidden() { return {Kind::Forbidden, {}}; }
  static AuthError key_exchange() { return {Kind::KeyExchange, {}}; }
  static AuthError unexpected(std::string detail) { return {Kind::Unexpected, std::move(detail)}; }

  Kind kind() const { return kind_; }
  // The payload of Transport and Unexpected; empty for the other kinds.
  const std::string& detail() const { return detail_; }

  bool operator==(const AuthError&) const = default;

 private:
  AuthError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

// What the page shows: the German text, with the payload inserted unchanged.
std::string auth_error_text(const AuthError& error);

// The diagnostic form for standard error: the kind's name, and for the two kinds with a payload
// the payload quoted and escaped, e.g. Transport("no route to \"host\"").
std::string auth_error_debug(const AuthError& error);

// The value a command rejects the page's call with: the display text as one JSON string.
wire::Value to_command_error(const AuthError& error);

}  // namespace quorvel::identity
