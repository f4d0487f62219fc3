#pragma once
// ML-KEM-768 (FIPS 203): the key exchange of the identity login.

#include "crypto/secret_array.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quorvel::crypto::mlkem768 {

inline constexpr std::size_t kPublicKeySize = 1184;  // the encapsulation key
inline constexpr std::size_t kSecretKeySize = 2400;  // the decapsulation key
inline constexpr std::size_t kCiphertextSize = 1088;
inline constexpr std::size_t kSharedSecretSize = 32;
inline constexpr std::size_t kSeedSize = 64;     // d || z of ML-KEM.KeyGen_internal
inline constexpr std::size_t kMessageSize = 32;  // m of ML-KEM.Encaps_internal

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

// A fresh key pair from the random source (which stops the program if it fails).
KeyPair generate_keypair();
// The key pair of the 64-byte seed d || z: deterministic, for tests.
KeyPair keypair_from_seed(std::span<const std::uint8_t, kSeedSize> seed);

// None when the public key is not canonical (a coefficient not below q, FIPS 203 section 7.2).
std::optional<Encapsulation> encapsulate(std::span<const std::uint8_t, kPublicKeySize> public_key);
// With the message m given instead of drawn: deterministic, for tests.
std::optional<Encapsulation> encapsulate_with_message(std::span<const std::uint8_t, kPublicKeySize> public_key,
                                                      std::span<const std::uint8_t, kMessageSize> message);

// Never fails: a ciphertext that was not made for this key gives an unrelated pseudorandom
// secret (implicit rejection), which the peers' later authentication then refuses.
SharedSecret decapsulate(std::span<const std::uint8_t, kSecretKeySize> secret_key,
                         std::span<const std::uint8_t, kCiphertextSize> ciphertext);

}  // namespace quorvel::crypto::mlkem768
