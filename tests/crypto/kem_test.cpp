#include "crypto/kyber.hpp"
#include "crypto/ml_kem.hpp"

#include "nist_drbg.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace quorvel::crypto {
namespace {

using testing::Bytes;
using testing::fields;
using testing::from_hex;
using testing::to_hex;
using testing::vector_lines;

// SHA3-256 by OpenSSL, independent of our own sponge.
template <class Range>
std::string sha3_hex(const Range& bytes) {
  std::uint8_t digest[32];
  std::size_t length = sizeof digest;
  EXPECT_EQ(EVP_Q_digest(nullptr, "SHA3-256", nullptr, std::data(bytes), std::size(bytes), digest, &length), 1);
  return to_hex(digest);
}

template <std::size_t N>
std::span<const std::uint8_t, N> fixed(const Bytes& bytes) {
  return std::span(bytes).template first<N>();
}

// Sets coefficient `index` of the first polynomial of an encoded key to `value` (12 bits).
template <class Key>
void set_coefficient(Key& key, std::size_t index, std::uint16_t value) {
  std::uint8_t* bytes = key.data() + index / 2 * 3;
  if (index % 2 == 0) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>((bytes[1] & 0xF0) | (value >> 8));
  } else {
    bytes[1] = static_cast<std::uint8_t>((bytes[1] & 0x0F) | ((value & 0x0F) << 4));
    bytes[2] = static_cast<std::uint8_t>(value >> 4);
  }
}

TEST(MlKem768, MatchesTwoIndependentImplementations) {
  const auto lines = vector_lines("mlkem768.txt");
  ASSERT_EQ(lines.size(), 12u);
  for (const auto& line : lines) {
    const auto f = fields(line);
    const Bytes seed = from_hex(f.at(0)), message = from_hex(f.at(1));
    SCOPED_TRACE(f.at(0));

    const auto pair = mlkem768::keypair_from_seed(fixed<mlkem768::kSeedSize>(seed));
    EXPECT_EQ(sha3_hex(pair.public_key), f.at(2));
    EXPECT_EQ(sha3_hex(pair.secret_key.bytes()), f.at(3));

    const auto sent = mlkem768::encapsulate_with_message(pair.public_key, fixed<mlkem768::kMessageSize>(message));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sha3_hex(sent->ciphertext), f.at(4));
    EXPECT_EQ(to_hex(sent->shared_secret.bytes()), f.at(5));
    EXPECT_EQ(to_hex(mlkem768::decapsulate(pair.secret_key.bytes(), sent->ciphertext).bytes()), f.at(5));

    auto tampered = sent->ciphertext;
    tampered.at(std::stoul(f.at(6))) ^= 1;
    EXPECT_EQ(to_hex(mlkem768::decapsulate(pair.secret_key.bytes(), tampered).bytes()), f.at(7));
  }
}

TEST(MlKem768, RandomKeysAgreeAndForeignKeysDoNot) {
  const auto alice = mlkem768::generate_keypair();
  const auto mallory = mlkem768::generate_keypair();
  EXPECT_NE(alice.public_key, mallory.public_key);
  const auto sent = mlkem768::encapsulate(alice.public_key);
  const auto again = mlkem768::encapsulate(alice.public_key);
  ASSERT_TRUE(sent && again);
  EXPECT_NE(sent->ciphertext, again->ciphertext);
  const std::string secret = to_hex(sent->shared_secret.bytes());
  EXPECT_EQ(to_hex(mlkem768::decapsulate(alice.secret_key.bytes(), sent->ciphertext).bytes()), secret);
  EXPECT_NE(to_hex(mlkem768::decapsulate(mallory.secret_key.bytes(), sent->ciphertext).bytes()), secret);
}

// FIPS 203 section 7.2: an encapsulation key with a coefficient of q or more is refused.
TEST(MlKem768, RefusesANonCanonicalEncapsulationKey) {
  const Bytes seed(64, 0x5A), message(32, 0x11);
  for (const std::uint16_t value : {3329, 4095}) {
    for (const std::size_t index : {0, 1, 255}) {
      auto key = mlkem768::keypair_from_seed(fixed<64>(seed)).public_key;
      set_coefficient(key, index, value);
      EXPECT_FALSE(mlkem768::encapsulate_with_message(key, fixed<32>(message))) << value << " at " << index;
      EXPECT_FALSE(mlkem768::encapsulate(key));
      set_coefficient(key, index, 3328);
      EXPECT_TRUE(mlkem768::encapsulate_with_message(key, fixed<32>(message)));
    }
  }
}

// NIST's round-3 known answers: keygen and encapsulation draw from the KAT's DRBG exactly as
// the submission's code does (d, then z, then the encapsulation coins, one call each).
TEST(Kyber1024, ReproducesTheRound3KnownAnswers) {
  const auto lines = vector_lines("kyber1024_kat.txt");
  ASSERT_EQ(lines.size(), 100u);
  for (const auto& line : lines) {
    const auto f = fields(line);
    SCOPED_TRACE("count " + f.at(0));
    const Bytes drbg_seed = from_hex(f.at(1));
    testing::NistDrbg drbg(fixed<48>(drbg_seed));
    Bytes key_seed(64), coins(32);
    drbg.generate(std::span(key_seed).first(32));
    drbg.generate(std::span(key_seed).last(32));
    drbg.generate(coins);

    const auto pair = kyber1024::keypair_from_seed(fixed<kyber1024::kSeedSize>(key_seed));
    EXPECT_EQ(sha3_hex(pair.public_key), f.at(2));
    EXPECT_EQ(sha3_hex(pair.secret_key.bytes()), f.at(3));
    const auto sent = kyber1024::encapsulate_with_coins(pair.public_key, fixed<kyber1024::kCoinsSize>(coins));
    EXPECT_EQ(sha3_hex(sent.ciphertext), f.at(4));
    EXPECT_EQ(to_hex(sent.shared_secret.bytes()), f.at(5));
    EXPECT_EQ(to_hex(kyber1024::decapsulate(pair.secret_key.bytes(), sent.ciphertext).bytes()), f.at(5));

    auto tampered = sent.ciphertext;
    tampered.at(std::stoul(f.at(6))) ^= 1;
    EXPECT_EQ(to_hex(kyber1024::decapsulate(pair.secret_key.bytes(), tampered).bytes()), f.at(7));
  }
}

// The same seeds under FIPS 203 ML-KEM-1024 give other keys, ciphertexts and secrets.
TEST(Kyber1024, IsNotFips203) {
  const auto lines = vector_lines("mlkem1024_fips203.txt");
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    const auto f = fields(line);
    const Bytes seed = from_hex(f.at(0)), message = from_hex(f.at(1));
    const auto pair = kyber1024::keypair_from_seed(fixed<64>(seed));
    EXPECT_NE(sha3_hex(pair.public_key), f.at(2));
    const auto sent = kyber1024::encapsulate_with_coins(pair.public_key, fixed<32>(message));
    EXPECT_NE(sha3_hex(sent.ciphertext), f.at(3));
    EXPECT_NE(to_hex(sent.shared_secret.bytes()), f.at(4));
  }
}

TEST(Kyber1024, RandomKeysAgreeAndForeignKeysDoNot) {
  const auto client = kyber1024::generate_keypair();
  const auto other = kyber1024::generate_keypair();
  const auto sent = kyber1024::encapsulate(client.public_key);
  const auto again = kyber1024::encapsulate(client.public_key);
  EXPECT_NE(sent.ciphertext, again.ciphertext);
  const std::string secret = to_hex(sent.shared_secret.bytes());
  EXPECT_EQ(to_hex(kyber1024::decapsulate(client.secret_key.bytes(), sent.ciphertext).bytes()), secret);
  EXPECT_NE(to_hex(kyber1024::decapsulate(other.secret_key.bytes(), sent.ciphertext).bytes()), secret);
}

}  // namespace
}  // namespace quorvel::crypto
