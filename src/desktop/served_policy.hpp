#pragma once
// The content-security policy that goes out with an HTML page: the configured policy with the
// page's hashes added. Listing hashes is also what makes the web view ignore 'unsafe-inline'.

#include <span>
#include <string>
#include <string_view>

#include "desktop/page_file_table.hpp"

namespace quorvel::desktop {

// Adds the script hashes to script-src and the style hashes to style-src (each with 'self' when
// the directive lacks it), in the order given. Directives keep their order; a directive that
// gets hashes but is missing from the policy is added at the end.
std::string served_policy(std::string_view policy, std::span<const PolicyHash> hashes);

}  // namespace quorvel::desktop
