#pragma once
// The roots the program trusts, built in at compile time from trust_anchors.pem.
// The operating system's store is never consulted, neither instead of nor beside these.

#include <string_view>

namespace quorvel::net {

// The built-in anchors as concatenated PEM certificates (with comment lines between them).
std::string_view builtin_trust_anchors_pem();

}  // namespace quorvel::net
