#include "identity/auth_error.hpp"

#include <cstdio>

#include "base/utf8.hpp"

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
  const auto sequence = decode_utf8(std::string_view(s).substr(i));
  malformed = !sequence;
  if (!sequence) return static_cast<unsigned char>(s[i++]);
  i += sequence->length;
  return sequence->code_point;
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
