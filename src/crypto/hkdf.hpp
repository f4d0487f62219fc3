#pragma once
// HKDF with SHA-256 (RFC 5869), extract then expand.

#include "crypto/secret_bytes.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quorvel::crypto {

// An empty `salt` means "no salt": HashLen zero bytes, as RFC 5869 section 2.2 says. `info` is
// taken byte for byte (a label has no terminating NUL). None only when `length` is beyond
// what HKDF can give (255 * 32 bytes) or the library fails.
std::optional<SecretBytes> hkdf_sha256(std::span<const std::uint8_t> input_key_material,
                                       std::span<const std::uint8_t> salt, std::string_view info,
                                       std::size_t length);

}  // namespace quorvel::crypto
