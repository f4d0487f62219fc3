#pragma once
// Standard Base64 (RFC 4648, section 4): alphabet A-Z a-z 0-9 + /, "=" padding.
//
// Decoding is strict, so that every byte string has exactly one accepted text: the length must
// be a multiple of four, padding is required and only at the end, the bits that padding leaves
// over must be zero, and nothing else is accepted (no URL-safe "-" "_", no white space or line
// breaks). Both directions run in time independent of the byte values, because they also carry
// keys.

#include "base/result.hpp"
#include "crypto/secret_bytes.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::crypto {

constexpr std::size_t base64_encoded_size(std::size_t byte_count) { return (byte_count + 2) / 3 * 4; }

std::string base64_encode(std::span<const std::uint8_t> bytes);

// The error names what is wrong and where, e.g. "Invalid symbol 45, offset 3.".
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);
// Same rules; the bytes land in wiped memory (also the partial bytes of a refused text).
Result<SecretBytes> base64_decode_secret(std::string_view text);

}  // namespace quorvel::crypto
