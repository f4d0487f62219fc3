#pragma once
// Where a reference a server hands back (a Location header's value) points: either an absolute
// URL, or one relative to the URL of the request it answered, resolved as RFC 3986 (section 5)
// says.

#include <optional>
#include <string>

namespace quorvel::net {

// The absolute URL `reference` names when read against the absolute URL `base`; none when either
// is no URL (control characters, blanks and NUL included). The scheme is whatever the reference
// names: the caller decides which ones it goes to.
std::optional<std::string> resolve_reference(const std::string& base, const std::string& reference);

}  // namespace quorvel::net
