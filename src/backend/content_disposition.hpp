#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::backend {

// The file name a server proposes in a Content-Disposition value: the text after the first
// "filename=" (the parameter name in any letter case; "filename*" does not match), unquoted,
// reduced to its last path component and trimmed. An unquoted value runs to the end of the header,
// ';' included. Empty, "." and ".." give none.
std::optional<std::string> filename_from_content_disposition(std::string_view value);

// Reduces a name to one harmless file name inside the Downloads folder: its last path component
// ('/' or '\'), trimmed. An empty result, ".", "..", a drive prefix ("C:...") or a name with a
// control character gives `default_name`.
std::string sanitize_download_name(std::string_view name, std::string_view default_name);

}  // namespace quorvel::backend
