#include "net/media_type.hpp"

#include "net/token.hpp"

namespace quorvel::net {
namespace {

// Consumes a token; false when none stands at the front.
bool take_token(std::string_view& rest) {
  std::size_t n = 0;
  while (n < rest.size() && is_token_char(static_cast<unsigned char>(rest[n]))) ++n;
  rest.remove_prefix(n);
  return n > 0;
}

void skip_blanks(std::string_view& rest) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
}

// A quoted string: visible characters, blanks, tabs and bytes above 0x7F, with backslash escapes.
bool take_quoted(std::string_view& rest) {
  if (rest.empty() || rest.front() != '"') return false;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    if (c == '"') {
      rest.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\') {
      if (++i == rest.size()) return false;
      const auto escaped = static_cast<unsigned char>(rest[i]);
      if ((escaped < 0x20 && escaped != '\t') || escaped == 0x7F) return false;
      continue;
    }
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return false;
}

}  // namespace

bool is_media_type(std::string_view text) {
  std::string_view rest = text;
  if (!take_token(rest) || rest.empty() || rest.front() != '/') return false;
  rest.remove_prefix(1);
  if (!take_token(rest)) return false;
  for (;;) {
    skip_blanks(rest);
    if (rest.empty()) return true;
    if (rest.front() != ';') return false;
    rest.remove_prefix(1);
    skip_blanks(rest);
    if (!take_token(rest) || rest.empty() || rest.front() != '=') return false;
    rest.remove_prefix(1);
    if (!take_token(rest) && !take_quoted(rest)) return false;
  }
}

std::optional<HttpError> form_error(const FormBody& form) {
  for (const auto& part : form.parts) {
    if (part.content_type && !is_media_type(*part.content_type)) {
      return HttpError{HttpError::Stage::Send, false, "kein gültiger Medientyp für den Formularteil " + part.name};
    }
  }
  return std::nullopt;
}

}  // namespace quorvel::net
