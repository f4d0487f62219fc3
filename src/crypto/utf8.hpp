#pragma once
// Strict UTF-8 validation (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstdint>
#include <span>

namespace quorvel::crypto {

bool is_valid_utf8(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace quorvel::crypto
