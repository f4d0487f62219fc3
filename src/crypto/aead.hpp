#pragma once
// ChaCha20-Poly1305 (RFC 8439): 32-byte key, 12-byte nonce, the 16-byte tag appended to the
// ciphertext.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvel::crypto {

inline constexpr std::size_t kAeadKeySize = 32;
inline constexpr std::size_t kAeadNonceSize = 12;
inline constexpr std::size_t kAeadTagSize = 16;

using AeadKey = std::span<const std::uint8_t, kAeadKeySize>;
using AeadNonce = std::span<const std::uint8_t, kAeadNonceSize>;

// Writes ciphertext and tag, plaintext.size() + 16 bytes, to `out` (which may not overlap the
// plaintext). False only when the library fails or `out` has the wrong size.
[[nodiscard]] bool chacha20poly1305_seal_into(AeadKey key, AeadNonce nonce, std::span<const std::uint8_t> plaintext,
                                              std::span<const std::uint8_t> associated_data,
                                              std::span<std::uint8_t> out);

// Ciphertext followed by the tag; none when the library fails.
std::optional<std::vector<std::uint8_t>> chacha20poly1305_seal(AeadKey key, AeadNonce nonce,
                                                               std::span<const std::uint8_t> plaintext,
                                                               std::span<const std::uint8_t> associated_data);

// The plaintext of ciphertext-and-tag; none when it is shorter than a tag or does not
// authenticate. The plaintext is handed out only after the tag has been checked.
std::optional<std::vector<std::uint8_t>> chacha20poly1305_open(AeadKey key, AeadNonce nonce,
                                                               std::span<const std::uint8_t> sealed,
                                                               std::span<const std::uint8_t> associated_data);

}  // namespace quorvel::crypto
