/*
 * Binds the shared KEM core to the round-3 Kyber-1024 parameters and offers it as free functions.
 * The functions that draw randomness fill a SecretArray and pass it to their deterministic
 * counterparts, so both take the same path into Core. No state is kept between calls.
 */
#include "crypto/kyber.hpp"

#include "crypto/detail/kem_core.hpp"
#include "crypto/random.hpp"

namespace quorvel::crypto::kyber1024 {
namespace {

// CRYSTALS-Kyber round-3 submission, Table 1: k = 4, eta1 = eta2 = 2, du = 11, dv = 5.
using Params = detail::KemParams<4, 11, 5, detail::KemFlavor::kRound3>;
using Core = detail::Kem<Params>;
// The sizes derived from the parameters must equal the header's literals, for example 32 * (4 * 11
// + 5) = 1568 ciphertext bytes; changing one side alone stops the build.
static_assert(Params::kPublicKeySize == kPublicKeySize && Params::kSecretKeySize == kSecretKeySize &&
              Params::kCiphertextSize == kCiphertextSize);

}  // namespace

KeyPair keypair_from_seed(std::span<const std::uint8_t, kSeedSize> seed) {
  KeyPair pair;
  Core::generate_keypair(pair.public_key, pair.secret_key.bytes(), seed.first<32>(), seed.last<32>());
  return pair;
}

KeyPair generate_keypair() {
  // Wiped by its destructor on return, so the seed does not outlive the call.
  SecretArray<kSeedSize> seed;
  random_bytes(seed.bytes(), "Kyber Keypair");
  return keypair_from_seed(seed.bytes());
}

Encapsulation encapsulate_with_coins(std::span<const std::uint8_t, kPublicKeySize> public_key,
                                     std::span<const std::uint8_t, kCoinsSize> coins) {
  Encapsulation result;
  // Round 3 accepts every public key, so this cannot fail.
  (void)Core::encapsulate(result.ciphertext, result.shared_secret.bytes(), public_key, coins);
  return result;
}

Encapsulation encapsulate(std::span<const std::uint8_t, kPublicKeySize> public_key) {
  SecretArray<kCoinsSize> coins;
  random_bytes(coins.bytes());
  return encapsulate_with_coins(public_key, coins.bytes());
}

SharedSecret decapsulate(std::span<const std::uint8_t, kSecretKeySize> secret_key,
                         std::span<const std::uint8_t, kCiphertextSize> ciphertext) {
  SharedSecret secret;
  Core::decapsulate(secret.bytes(), secret_key, ciphertext);
  return secret;
}

}  // namespace quorvel::crypto::kyber1024
