/*
 * Binds the shared KEM core to the ML-KEM-768 parameters. The functions that draw randomness pass
 * it to the deterministic ones, so both share one path into Core. Unlike key generation and
 * decapsulation, encapsulation can refuse its input, and that result is handed up unchanged.
 */
#include "crypto/ml_kem.hpp"

#include "crypto/detail/kem_core.hpp"
#include "crypto/random.hpp"

namespace quorvel::crypto::mlkem768 {
namespace {

// FIPS 203 Table 2: k = 3, eta1 = eta2 = 2, du = 10, dv = 4.
using Params = detail::KemParams<3, 10, 4, detail::KemFlavor::kFips203>;
using Core = detail::Kem<Params>;
// Keeps the header's literal sizes in step with the parameters, for example 32 * (3 * 10 + 4) =
// 1088 ciphertext bytes.
static_assert(Params::kPublicKeySize == kPublicKeySize && Params::kSecretKeySize == kSecretKeySize &&
              Params::kCiphertextSize == kCiphertextSize);

}  // namespace

KeyPair keypair_from_seed(std::span<const std::uint8_t, kSeedSize> seed) {
  KeyPair pair;
  // The first 32 bytes are d and the last 32 are z; swapping them would give a different key pair
  // for the same seed.
  Core::generate_keypair(pair.public_key, pair.secret_key.bytes(), seed.first<32>(), seed.last<32>());
  return pair;
}

KeyPair generate_keypair() {
  SecretArray<kSeedSize> seed;
  random_bytes(seed.bytes());
  return keypair_from_seed(seed.bytes());
}

std::optional<Encapsulation> encapsulate_with_message(std::span<const std::uint8_t, kPublicKeySize> public_key,
                                                      std::span<const std::uint8_t, kMessageSize> message) {
  Encapsulation result;
  // On refusal the partial result is dropped, and its shared secret is wiped by the destructor.
  if (!Core::encapsulate(result.ciphertext, result.shared_secret.bytes(), public_key, message)) return std::nullopt;
  return result;
}

std::optional<Encapsulation> encapsulate(std::span<const std::uint8_t, kPublicKeySize> public_key) {
  SecretArray<kMessageSize> message;
  random_bytes(message.bytes());
  return encapsulate_with_message(public_key, message.bytes());
}

SharedSecret decapsulate(std::span<const std::uint8_t, kSecretKeySize> secret_key,
                         std::span<const std::uint8_t, kCiphertextSize> ciphertext) {
  SharedSecret secret;
  Core::decapsulate(secret.bytes(), secret_key, ciphertext);
  return secret;
}

}  // namespace quorvel::crypto::mlkem768
