#include "identity/auth_error.hpp"

#include <cstdio>

namespace quorvel::identity {

namespace {

const char* kind_name(AuthError::Kind kind) {
  switch (kind) {
    case AuthError::Kind::Transport: return "Transport";
    case AuthError::Kind::InvalidCredentials: return "InvalidCredentials";
    case AuthError::Kind::Forbidden: return "Forbidden";
    case AuthError::Kind::KeyExchange: return "KeyExchange";
    case AuthError::Kind::Unexpected: return "Unexpected";
  }
  return "Unexpected";
}

// Decodes one UTF-8 sequence at `i`; a malformed byte is returned as itself with length 1, so
// that it is written as an escape rather than passed through.
char32_t next_code_point(const std::string& s, std::size_t& i, bool& malformed) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  malformed = false;
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    malformed = b0 >= 0x80;
    ++i;
    return b0;
  }
  char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      malformed = true;
      ++i;
      return b0;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    malformed = true;
    ++i;
    return b0;
  }
  i += len;
  return cp;
}

bool is_unprintable(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF ||
         (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064);
}

std::string quoted(const std::string& payload) {
  std::string out = "\"";
  for (std::size_t i = 0; i < payload.size();) {
    const std::size_t start = i;
    bool malformed = false;
    const char32_t cp = next_code_point(payload, i, malformed);
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (malformed || is_unprintable(cp)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out.append(payload, start, i - start);
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string auth_error_text(const AuthError& error) {
  switch (error.kind()) {
    case AuthError::Kind::Transport: return "Netzwerk-/TLS-Fehler: " + error.detail();
    case AuthError::Kind::InvalidCredentials: return "Anmeldung fehlgeschlagen (Benutzer oder Passwort falsch)";
    case AuthError::Kind::Forbidden: return "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)";
    case AuthError::Kind::KeyExchange: return "Schlüsseltausch fehlgeschlagen";
    case AuthError::Kind::Unexpected: return "Unerwartete Antwort von Miravex: " + error.detail();
  }
  return "Unerwartete Antwort von Miravex: " + error.detail();
}

std::string auth_error_debug(const AuthError& error) {
  std::string out = kind_name(error.kind());
  if (error.kind() == AuthError::Kind::Transport || error.kind() == AuthError::Kind::Unexpected) {
    out += '(' + quoted(error.detail()) + ')';
  }
  return out;
}

wire::Value to_command_error(const AuthError& error) { return wire::Value(auth_error_text(error)); }

}  // namespace quorvel::identity
