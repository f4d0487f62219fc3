#include "crypto/detail/keccak.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <openssl/evp.h>

namespace quorvel::crypto::detail {
namespace {

using testing::Bytes;
using testing::to_hex;

Bytes openssl_digest(const char* name, const Bytes& input, std::size_t output_size) {
  EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  Bytes out(output_size);
  unsigned int length = 0;
  const bool xof = EVP_MD_get_flags(md) & EVP_MD_FLAG_XOF;
  EXPECT_EQ(EVP_DigestInit_ex(ctx, md, nullptr), 1);
  EXPECT_EQ(EVP_DigestUpdate(ctx, input.data(), input.size()), 1);
  EXPECT_EQ(xof ? EVP_DigestFinalXOF(ctx, out.data(), out.size()) : EVP_DigestFinal_ex(ctx, out.data(), &length), 1);
  EVP_MD_CTX_free(ctx);
  EVP_MD_free(md);
  return out;
}

// Input lengths around every rate boundary (72, 136, 168 bytes) and beyond two blocks.
const std::size_t kInputLengths[] = {0, 1, 71, 72, 73, 135, 136, 137, 167, 168, 169, 335, 336, 337, 1000};

Bytes input_of(std::size_t length) {
  Bytes input(length);
  for (std::size_t i = 0; i < length; ++i) input[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return input;
}

TEST(Keccak, HashesAgreeWithOpenSsl) {
  for (const std::size_t length : kInputLengths) {
    const Bytes input = input_of(length);
    std::uint8_t h256[32], h512[64];
    sha3_256(h256, {input});
    sha3_512(h512, {input});
    EXPECT_EQ(to_hex(h256), to_hex(openssl_digest("SHA3-256", input, 32))) << length;
    EXPECT_EQ(to_hex(h512), to_hex(openssl_digest("SHA3-512", input, 64))) << length;
    Bytes xof(500);
    shake256(xof, {input});
    EXPECT_EQ(to_hex(xof), to_hex(openssl_digest("SHAKE256", input, 500))) << length;
  }
}

// Absorbing in uneven parts and squeezing in uneven pieces gives the one-shot stream: the case
// OpenSSL 3.0 itself cannot do.
TEST(Keccak, IncrementalAbsorbAndSqueezeMatchOneShot) {
  const Bytes input = input_of(400);
  const Bytes expected = openssl_digest("SHAKE128", input, 168 * 5 + 17);
  Shake128 xof;
  xof.absorb(std::span(input).first(1));
  xof.absorb(std::span(input).subspan(1, 200));
  xof.absorb(std::span(input).subspan(201));
  Bytes squeezed;
  for (const std::size_t piece : {3, 165, 168, 1, 336, 184}) {
    Bytes part(piece);
    xof.squeeze(part);
    squeezed.insert(squeezed.end(), part.begin(), part.end());
  }
  EXPECT_EQ(to_hex(squeezed), to_hex(expected));
}

// The single permutation built for BMI2 against the portable build (the hashes above go through
// whichever the processor takes), on states with every lane different, twice in a row.
TEST(Keccak, SinglePermutationVariantsAgree) {
  if (!has_bmi2()) GTEST_SKIP() << "no BMI2 on this processor";
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    std::uint64_t portable[25], bmi2[25];
    for (std::size_t i = 0; i < 25; ++i) portable[i] = bmi2[i] = seed * 0x9E3779B97F4A7C15u * (i + 7) ^ (i << 40);
    for (int round = 0; round < 2; ++round) {
      keccak_f1600_portable(portable);
      keccak_f1600_bmi2(bmi2);
    }
    EXPECT_TRUE(std::equal(std::begin(portable), std::end(portable), std::begin(bmi2))) << seed;
  }
}

// Each variant of the four-way permutation against the single one, on four different states.
TEST(Keccak, FourWayPermutationMatchesFourSingleOnes) {
  struct Variant {
    const char* name;
    void (*permute)(KeccakX4State&) noexcept;
    bool available;
  };
  const Variant variants[] = {
      {"dispatched", keccak_f1600_x4, true},
      {"portable", keccak_f1600_x4_portable, true},
      {"avx2", keccak_f1600_x4_avx2, has_avx2()},
  };
  for (const auto& variant : variants) {
    if (!variant.available) continue;
    KeccakX4State four{};
    std::uint64_t single[4][25];
    for (std::size_t n = 0; n < 4; ++n)
      for (std::size_t i = 0; i < 25; ++i) four.lanes[i][n] = single[n][i] = (n + 1) * 0x9E3779B97F4A7C15u * (i + 3);
    for (int round = 0; round < 2; ++round) {
      variant.permute(four);
      for (auto& state : single) keccak_f1600(state);
    }
    for (std::size_t n = 0; n < 4; ++n)
      for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(four.lanes[i][n], single[n][i]) << variant.name << " state " << n << " lane " << i;
  }
}

// The four-way sponges give the four SHAKE streams, for message lengths up to one short of a
// block (where suffix and final padding bit share the last byte) and over several blocks.
template <class Sponge>
void expect_four_way_streams(const char* name, std::size_t max_length) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{7}, std::size_t{33}, std::size_t{34}, max_length}) {
    Bytes inputs[4];
    const std::uint8_t* messages[4];
    for (std::size_t n = 0; n < 4; ++n) {
      inputs[n] = input_of(length);
      if (length > 0) inputs[n].back() = static_cast<std::uint8_t>(n);
      messages[n] = inputs[n].data();
    }
    Sponge sponge(messages, length);
    Bytes streams[4];
    for (auto& stream : streams) stream.resize(3 * Sponge::kRate);
    for (std::size_t block = 0; block < 3; ++block) {
      std::uint8_t* const out[4] = {streams[0].data() + block * Sponge::kRate, streams[1].data() + block * Sponge::kRate,
                                    streams[2].data() + block * Sponge::kRate, streams[3].data() + block * Sponge::kRate};
      sponge.squeeze_blocks(out);
    }
    for (std::size_t n = 0; n < 4; ++n)
      EXPECT_EQ(to_hex(streams[n]), to_hex(openssl_digest(name, inputs[n], 3 * Sponge::kRate))) << length << " " << n;
  }
}

TEST(Keccak, FourWaySpongesAgreeWithOpenSsl) {
  expect_four_way_streams<PublicShake128X4>("SHAKE128", 167);
  expect_four_way_streams<Shake256X4>("SHAKE256", 135);
}

}  // namespace
}  // namespace quorvel::crypto::detail
