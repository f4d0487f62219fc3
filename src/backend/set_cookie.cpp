#include "backend/set_cookie.hpp"

#include "base/text.hpp"

namespace quorvel::backend {

std::optional<std::string> set_cookie_pair(std::string_view header_value) {
  if (!is_plain_header_text(header_value)) return std::nullopt;
  auto pair = trim_whitespace(header_value.substr(0, header_value.find(';')));
  if (pair.empty()) return std::nullopt;
  return std::string(pair);
}

}  // namespace quorvel::backend
