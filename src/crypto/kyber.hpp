#pragma once
// Kyber-1024 as submitted to the third round of the NIST competition (CRYSTALS-Kyber v3.02),
// the key exchange of the request envelope. Not FIPS 203 ML-KEM-1024: the hashing of the coins
// and the derivation of the shared secret differ, so the two never agree on a secret.

#include "crypto/secret_array.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvel::crypto::kyber1024 {

inline constexpr std::size_t kPublicKeySize = 1568;
inline constexpr std::size_t kSecretKeySize = 3168;
inline constexpr std::size_t kCiphertextSize = 1568;
inline constexpr std::size_t kSharedSecretSize = 32;
inline constexpr std::size_t kSeedSize = 64;   // the two 32-byte draws of key generation, d then z
inline constexpr std::size_t kCoinsSize = 32;  // the draw of encapsulation, before it is hashed

using PublicKey = std::array<std::uint8_t, kPublicKeySize>;
using SecretKey = SecretArray<kSecretKeySize>;
using Ciphertext = std::array<std::uint8_t, kCiphertextSize>;
using SharedSecret = SecretArray<kSharedSecretSize>;

struct KeyPair {
  PublicKey public_key;
  SecretKey secret_key;
};

struct Encapsulation {
  Ciphertext ciphertext;
  SharedSecret shared_secret;
};

// A fresh key pair from the random source; a failing source stops the program with
// "Kyber Keypair".
KeyPair generate_keypair();
// Deterministic, for tests: the seed stands for the random source's output.
KeyPair keypair_from_seed(std::span<const std::uint8_t, kSeedSize> seed);

// Every 1,568-byte public key is accepted, as in round 3 (coefficients are taken modulo q).
Encapsulation encapsulate(std::span<const std::uint8_t, kPublicKeySize> public_key);
Encapsulation encapsulate_with_coins(std::span<const std::uint8_t, kPublicKeySize> public_key,
                                     std::span<const std::uint8_t, kCoinsSize> coins);

// Never fails: a foreign ciphertext gives an unrelated pseudorandom secret (implicit rejection).
SharedSecret decapsulate(std::span<const std::uint8_t, kSecretKeySize> secret_key,
                         std::span<const std::uint8_t, kCiphertextSize> ciphertext);

}  // namespace quorvel::crypto::kyber1024
