#pragma once
// Whether a URL lies within an origin such as "quorvel://localhost": the origin itself, or the
// origin followed by a path, a query or a fragment. "quorvel://localhost.evil/" is not within it.

#include <string_view>

namespace quorvel::shell {

inline bool within_origin(std::string_view url, std::string_view origin) {
  if (url.substr(0, origin.size()) != origin) return false;
  if (url.size() == origin.size()) return true;
  const char next = url[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace quorvel::shell
