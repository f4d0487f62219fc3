/*
 * Seals and opens Base64 payloads under the device key. Sealing builds nonce, ciphertext and tag
 * in one buffer and encodes it; both opening functions share open_payload, which decodes, splits
 * and authenticates.
 */
#include "crypto/sealed_payload.hpp"

#include "crypto/aead.hpp"
#include "crypto/base64.hpp"
#include "crypto/random.hpp"
#include "crypto/secret_bytes.hpp"
#include "base/utf8.hpp"

#include <array>

namespace quorvel::crypto {
namespace {

static_assert(kSealedOverhead == kAeadNonceSize + kAeadTagSize);
static_assert(kDeviceKeySize == kAeadKeySize);

// first needs at least 32 bytes; callers check the key size before making the copy.
AeadKey as_key(const SecretBytes& key) { return key.bytes().first<kAeadKeySize>(); }

std::optional<std::vector<std::uint8_t>> open_payload(AeadKey key, std::string_view payload) {
  auto decoded = base64_decode(payload);
  // The size is tested before the split, since first and subspan require the bytes to exist.
  // Exactly 28 bytes is an empty plaintext.
  if (!decoded || decoded->size() < kSealedOverhead) return std::nullopt;
  const std::span<const std::uint8_t> bytes = *decoded;
  return chacha20poly1305_open(key, bytes.first<kAeadNonceSize>(), bytes.subspan(kAeadNonceSize), {});
}

}  // namespace

std::optional<std::string> seal_with_kdev(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plaintext) {
  if (key.size() != kDeviceKeySize) return std::nullopt;
  const SecretBytes working_key = SecretBytes::copy_of(key);

  std::vector<std::uint8_t> payload(kAeadNonceSize + plaintext.size() + kAeadTagSize);
  // A view into the payload, so the random bytes land directly in front of the ciphertext. A
  // 5-byte plaintext makes 12 + 5 + 16 = 33 bytes.
  const auto nonce = std::span(payload).first<kAeadNonceSize>();
  random_bytes(nonce);
  if (!chacha20poly1305_seal_into(as_key(working_key), nonce, plaintext, {}, std::span(payload).subspan(kAeadNonceSize)))
    return std::nullopt;
  return base64_encode(payload);
}

std::optional<std::vector<std::uint8_t>> open_with_kdev(std::span<const std::uint8_t> key, std::string_view payload) {
  if (key.size() != kDeviceKeySize) return std::nullopt;
  const SecretBytes working_key = SecretBytes::copy_of(key);
  return open_payload(as_key(working_key), payload);
}

std::optional<std::string> open_text_with_kdev(std::span<const std::uint8_t, kDeviceKeySize> key,
                                               std::string_view payload) {
  auto plaintext = open_payload(key, payload);
  // The text check runs only on plaintext that has already authenticated.
  if (!plaintext || !is_valid_utf8(*plaintext)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(plaintext->data()), plaintext->size());
}

}  // namespace quorvel::crypto
