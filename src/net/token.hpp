#pragma once
// Tokens of HTTP (RFC 9110, section 5.6.2): header names, and the type, subtype and parameter
// names of media types.

#include <cstring>
#include <string_view>

namespace quorvel::net {

// A visible ASCII character that is none of the separators.
inline bool is_token_char(unsigned char c) {
  return c > 0x20 && c < 0x7F && std::strchr("\"(),/:;<=>?@[\\]{}", c) == nullptr;
}

// One token character or more, and nothing else.
inline bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (const unsigned char c : text) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

}  // namespace quorvel::net
