#pragma once
// Payloads sealed under the device key: the standard Base64 text of
//
//   nonce (12 random bytes) || ChaCha20-Poly1305 ciphertext || tag (16 bytes)
//
// with no associated data. Gateway actions, the reply to an SSH-access request and every line
// of the gateway state stream travel in this form. Every failure is "none", without a reason:
// the callers choose their own message.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::crypto {

inline constexpr std::size_t kDeviceKeySize = 32;
// Nonce and tag: what a payload adds to its plaintext.
inline constexpr std::size_t kSealedOverhead = 28;

// None when `key` is not exactly 32 bytes. A failing random source stops the program.
std::optional<std::string> seal_with_kdev(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plaintext);

// None when `key` is not 32 bytes, `payload` is not canonical standard Base64, decodes to fewer
// than 28 bytes, or does not authenticate under the key.
std::optional<std::vector<std::uint8_t>> open_with_kdev(std::span<const std::uint8_t> key, std::string_view payload);

// As open_with_kdev, for payloads that hold text: also none when the plaintext is not UTF-8.
// Uses the caller's key in place (no working copy); the caller owns and wipes it.
std::optional<std::string> open_text_with_kdev(std::span<const std::uint8_t, kDeviceKeySize> key,
                                               std::string_view payload);

}  // namespace quorvel::crypto
