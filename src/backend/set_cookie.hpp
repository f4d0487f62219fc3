#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::backend {

// The name=value part of one Set-Cookie header value: the text before the first ';', trimmed.
// A value with any byte other than a tab or 0x20-0x7E, or an empty pair, gives none; attributes
// such as Path or HttpOnly are never kept.
std::optional<std::string> set_cookie_pair(std::string_view header_value);

}  // namespace quorvel::backend
