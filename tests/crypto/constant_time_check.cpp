// Runs the KEMs under valgrind's memcheck with every secret input marked undefined. Memcheck
// reports any branch or memory address that depends on undefined bytes, so a clean run shows
// that key generation, encapsulation and decapsulation (including implicit rejection) neither
// branch on nor index by secret data. Only the bytes the algorithms make public are declassified.

#include "crypto/kyber.hpp"
#include "crypto/ml_kem.hpp"

#include <valgrind/memcheck.h>

#include <array>
#include <cstdio>

namespace {

using namespace quorvel::crypto;

template <class T>
void mark_secret(T& bytes) {
  VALGRIND_MAKE_MEM_UNDEFINED(bytes.data(), bytes.size());
}
template <class T>
void mark_public(T& bytes) {
  VALGRIND_MAKE_MEM_DEFINED(bytes.data(), bytes.size());
}

template <class Kem, std::size_t EntropySize>
void exercise(const char* name) {
  std::array<std::uint8_t, Kem::kSeedSize> seed{};
  std::array<std::uint8_t, EntropySize> entropy{};
  seed.fill(0x42);
  entropy.fill(0x17);
  mark_secret(seed);
  mark_secret(entropy);

  auto pair = Kem::keypair_from_seed(seed);
  mark_public(pair.public_key);
  auto sent = Kem::encapsulate(pair.public_key, entropy);
  mark_public(sent.ciphertext);
  auto received = Kem::decapsulate(pair.secret_key.bytes(), sent.ciphertext);
  sent.ciphertext[5] ^= 1;
  auto rejected = Kem::decapsulate(pair.secret_key.bytes(), sent.ciphertext);

  // Only now are the results looked at.
  mark_public(sent.shared_secret);
  mark_public(received);
  mark_public(rejected);
  const bool agree = sent.shared_secret == received && received != rejected;
  std::printf("%s: %s\n", name, agree ? "ok" : "shared secrets do not agree");
  if (!agree) std::exit(1);
}

struct MlKem768 {
  static constexpr std::size_t kSeedSize = mlkem768::kSeedSize;
  static auto keypair_from_seed(const std::array<std::uint8_t, kSeedSize>& seed) { return mlkem768::keypair_from_seed(seed); }
  struct Sent {
    mlkem768::Ciphertext ciphertext;
    std::array<std::uint8_t, 32> shared_secret;
  };
  static Sent encapsulate(const mlkem768::PublicKey& key, const std::array<std::uint8_t, 32>& message) {
    auto result = mlkem768::encapsulate_with_message(key, message);
    Sent sent{result->ciphertext, {}};
    std::copy_n(result->shared_secret.data(), 32, sent.shared_secret.begin());
    return sent;
  }
  static std::array<std::uint8_t, 32> decapsulate(std::span<const std::uint8_t, mlkem768::kSecretKeySize> key,
                                                  const mlkem768::Ciphertext& ciphertext) {
    std::array<std::uint8_t, 32> out;
    std::copy_n(mlkem768::decapsulate(key, ciphertext).data(), 32, out.begin());
    return out;
  }
};

struct Kyber1024 {
  static constexpr std::size_t kSeedSize = kyber1024::kSeedSize;
  static auto keypair_from_seed(const std::array<std::uint8_t, kSeedSize>& seed) { return kyber1024::keypair_from_seed(seed); }
  struct Sent {
    kyber1024::Ciphertext ciphertext;
    std::array<std::uint8_t, 32> shared_secret;
  };
  static Sent encapsulate(const kyber1024::PublicKey& key, const std::array<std::uint8_t, 32>& coins) {
    auto result = kyber1024::encapsulate_with_coins(key, coins);
    Sent sent{result.ciphertext, {}};
    std::copy_n(result.shared_secret.data(), 32, sent.shared_secret.begin());
    return sent;
  }
  static std::array<std::uint8_t, 32> decapsulate(std::span<const std::uint8_t, kyber1024::kSecretKeySize> key,
                                                  const kyber1024::Ciphertext& ciphertext) {
    std::array<std::uint8_t, 32> out;
    std::copy_n(kyber1024::decapsulate(key, ciphertext).data(), 32, out.begin());
    return out;
  }
};

}  // namespace

int main() {
  exercise<MlKem768, mlkem768::kMessageSize>("ML-KEM-768");
  exercise<Kyber1024, kyber1024::kCoinsSize>("Kyber-1024");
  return 0;
}
