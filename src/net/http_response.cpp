/*
 * Finds reply headers by scanning the stored list in order; the returned views point into the
 * head's own strings and dangle once those are changed or destroyed.
 */
#include "net/http_response.hpp"

#include <strings.h>

namespace quorvel::net {

namespace {
bool same_name(std::string_view a, std::string_view b) {
  // Sizes are compared first so that strncasecmp stays within both views and "Set" cannot match
  // "Set-Cookie".
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

std::optional<std::string_view> ResponseHead::header(std::string_view name) const {
  for (const auto& h : headers) {
    if (same_name(h.name, name)) return std::string_view(h.value);
  }
  return std::nullopt;
}

std::vector<std::string_view> ResponseHead::header_values(std::string_view name) const {
  std::vector<std::string_view> values;
  for (const auto& h : headers) {
    if (same_name(h.name, name)) values.emplace_back(h.value);
  }
  return values;
}

}  // namespace quorvel::net
