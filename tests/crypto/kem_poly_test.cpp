#include "crypto/detail/kem_poly.hpp"

#include "crypto/detail/keccak.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quorvel::crypto::detail {
namespace {

// Product in R_q = Z_q[X]/(X^256 + 1) by the schoolbook definition.
Scalar schoolbook_product(const Scalar& a, const Scalar& b) {
  std::int64_t sum[kDegree] = {};
  for (std::size_t i = 0; i < kDegree; ++i)
    for (std::size_t j = 0; j < kDegree; ++j) {
      const std::int64_t product = std::int64_t{a.c[i]} * b.c[j];
      if (i + j < kDegree) sum[i + j] += product;
      else sum[i + j - kDegree] -= product;  // X^256 = -1
    }
  Scalar out;
  for (std::size_t i = 0; i < kDegree; ++i)
    out.c[i] = static_cast<std::uint16_t>(((sum[i] % kPrime) + kPrime) % kPrime);
  return out;
}

Scalar ntt_product(Scalar a, Scalar b) {
  ntt(a);
  ntt(b);
  ProductSum sum{};
  multiply_accumulate(sum, a, b);
  Scalar out;
  reduce(out, sum);
  inverse_ntt(out);
  return out;
}

// Polynomials at the edges of the coefficient range, where a lazy reduction would overflow or
// stay unreduced, and random ones.
std::vector<Scalar> polynomials() {
  std::vector<Scalar> out;
  Scalar s;
  for (const std::uint16_t value : {0, 1, 3328}) {
    for (auto& c : s.c) c = value;
    out.push_back(s);
  }
  for (std::size_t i = 0; i < kDegree; ++i) s.c[i] = i % 2 ? 3328 : 0;
  out.push_back(s);
  std::mt19937 rng(1);
  for (int n = 0; n < 4; ++n) {
    for (auto& c : s.c) c = static_cast<std::uint16_t>(rng() % kPrime);
    out.push_back(s);
  }
  return out;
}

bool canonical(const Scalar& s) {
  for (const auto c : s.c)
    if (c >= kPrime) return false;
  return true;
}

TEST(KemPolynomials, NttMultiplicationIsRingMultiplication) {
  const auto all = polynomials();
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i; j < all.size(); ++j) {
      const Scalar product = ntt_product(all[i], all[j]);
      ASSERT_TRUE(canonical(product));
      const Scalar expected = schoolbook_product(all[i], all[j]);
      EXPECT_TRUE(std::equal(std::begin(product.c), std::end(product.c), std::begin(expected.c))) << i << " x " << j;
    }
  }
}

TEST(KemPolynomials, InverseNttUndoesNtt) {
  for (const auto& original : polynomials()) {
    Scalar s = original;
    ntt(s);
    ASSERT_TRUE(canonical(s));
    inverse_ntt(s);
    EXPECT_TRUE(std::equal(std::begin(s.c), std::end(s.c), std::begin(original.c)));
  }
}

// The AVX2 transforms regroup the coefficients between their last layers: every output position
// must agree with the portable transforms, which the products above check against the definition.
TEST(KemPolynomials, Avx2TransformsAgreeWithPortableOnes) {
  if (!has_avx2()) GTEST_SKIP() << "no AVX2 on this processor";
  for (const auto& original : polynomials()) {
    Scalar expected = original, actual = original;
    ntt_portable(expected);
    ntt_avx2(actual);
    EXPECT_TRUE(std::equal(std::begin(actual.c), std::end(actual.c), std::begin(expected.c))) << "forward";
    inverse_ntt_portable(expected);
    inverse_ntt_avx2(actual);
    EXPECT_TRUE(std::equal(std::begin(actual.c), std::end(actual.c), std::begin(expected.c))) << "inverse";
  }
}

// Sums of products stay below the bound that reduce() relies on (2q^2 per product) and agree
// modulo q with the portable code, here with four products on top of sums that are already large.
TEST(KemPolynomials, Avx2ProductsAgreeWithPortableOnesModuloQ) {
  if (!has_avx2()) GTEST_SKIP() << "no AVX2 on this processor";
  const auto all = polynomials();
  ProductSum portable{}, avx2{};
  for (std::size_t i = 0; i < kDegree; ++i) portable.c[i] = avx2.c[i] = static_cast<std::uint32_t>(i % 64 * 2 * kPrime * kPrime);
  const auto start = avx2;
  for (std::size_t n = 0; n < 4; ++n) {
    multiply_accumulate_portable(portable, all[n + 2], all[all.size() - 1 - n]);
    multiply_accumulate_avx2(avx2, all[n + 2], all[all.size() - 1 - n]);
  }
  for (std::size_t i = 0; i < kDegree; ++i) {
    EXPECT_EQ(portable.c[i] % kPrime, avx2.c[i] % kPrime) << i;
    EXPECT_LT(avx2.c[i] - start.c[i], 4 * 2 * kPrime * kPrime) << i;
  }
}

// ByteDecode_12 with the modulus check: values of 12 bits at or above q, alone in any position,
// are reduced and reported by both variants.
TEST(KemPolynomials, Avx2Decode12AgreesWithPortable) {
  if (!has_avx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 rng(12);
  for (const std::size_t position : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{254},
                                     std::size_t{255}, kDegree}) {  // kDegree: none out of range
    for (const std::uint16_t large : {std::uint16_t{kPrime}, std::uint16_t{4095}}) {
      Scalar values;
      for (auto& c : values.c) c = static_cast<std::uint16_t>(rng() % kPrime);
      if (position < kDegree) values.c[position] = large;
      std::uint8_t bytes[kEncodedScalarSize];
      encode<12>(bytes, values);
      Scalar portable, avx2;
      const bool portable_canonical = decode_12_portable(portable, bytes);
      EXPECT_EQ(decode_12_avx2(avx2, bytes), portable_canonical) << position;
      EXPECT_EQ(portable_canonical, position == kDegree);
      EXPECT_TRUE(std::equal(std::begin(avx2.c), std::end(avx2.c), std::begin(portable.c))) << position;
    }
  }
}

// The AVX2 matrix sampler moves streams between the four places of the permutation and hashes
// alongside; the entries and the digest must be those of the plain sponges, for both matrix
// sizes and for digest inputs around the block size (136 bytes) and of both public key sizes.
TEST(KemPolynomials, Avx2MatrixSamplerAgreesWithPortable) {
  if (!has_avx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::uint8_t rho[32];
  for (std::size_t i = 0; i < 32; ++i) rho[i] = static_cast<std::uint8_t>(i * 29 + 3);
  std::vector<std::uint8_t> input(1568);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>(i * 7 + 1);
  for (const int rank : {2, 3, 4}) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{135}, std::size_t{136}, std::size_t{137},
                                     std::size_t{1184}, std::size_t{1568}, std::size_t{99999}}) {  // 99999: no digest
      const std::size_t count = static_cast<std::size_t>(rank * rank);
      std::vector<Scalar> portable(count), avx2(count);
      std::vector<Scalar*> portable_entries, avx2_entries;
      std::vector<std::array<std::uint8_t, 2>> indices;
      for (std::size_t e = 0; e < count; ++e) {
        portable_entries.push_back(&portable[e]);
        avx2_entries.push_back(&avx2[e]);
        indices.push_back({static_cast<std::uint8_t>(e % rank), static_cast<std::uint8_t>(e / rank)});
      }
      std::uint8_t portable_digest[32] = {}, avx2_digest[32] = {};
      const bool hashed = length <= input.size();
      const PublicDigest portable_request{std::span(input).first(hashed ? length : 0), portable_digest};
      const PublicDigest avx2_request{std::span(input).first(hashed ? length : 0), avx2_digest};
      sample_matrix_vartime_portable(portable_entries, rho, indices, hashed ? &portable_request : nullptr);
      sample_matrix_vartime_avx2(avx2_entries, rho, indices, hashed ? &avx2_request : nullptr);
      for (std::size_t e = 0; e < count; ++e)
        EXPECT_TRUE(std::equal(std::begin(avx2[e].c), std::end(avx2[e].c), std::begin(portable[e].c)))
            << "rank " << rank << " entry " << e << " digest input " << length;
      EXPECT_TRUE(std::equal(std::begin(avx2_digest), std::end(avx2_digest), std::begin(portable_digest)))
          << "rank " << rank << " digest input " << length;
    }
  }
}

// ByteEncode_d by its definition (Algorithm 5): bit b of coefficient i is bit i * d + b of the
// output, least significant bit first.
template <int D>
std::vector<std::uint8_t> reference_encode(const Scalar& s) {
  std::vector<std::uint8_t> out(kDegree * D / 8);
  for (std::size_t i = 0; i < kDegree; ++i)
    for (int b = 0; b < D; ++b) {
      const std::size_t bit = i * D + static_cast<std::size_t>(b);
      out[bit / 8] |= static_cast<std::uint8_t>(((s.c[i] >> b) & 1u) << (bit % 8));
    }
  return out;
}

// Every width the KEMs use, on patterns that set each bit position of the groups: all ones, a
// walking bit and random values. Decoding then gives the coefficients back (12 bits goes through
// decode_12, which also reduces).
template <int D>
void expect_packing_round_trips() {
  std::vector<Scalar> inputs;
  Scalar s;
  for (auto& c : s.c) c = static_cast<std::uint16_t>(D == 12 ? kPrime - 1 : (1u << D) - 1);
  inputs.push_back(s);
  for (std::size_t i = 0; i < kDegree; ++i) s.c[i] = static_cast<std::uint16_t>(1u << (i % D));
  inputs.push_back(s);
  std::mt19937 rng(D);
  for (auto& c : s.c) c = static_cast<std::uint16_t>(rng() % (D == 12 ? kPrime : 1u << D));
  inputs.push_back(s);
  for (const auto& input : inputs) {
    std::uint8_t bytes[kDegree * D / 8];
    encode<D>(bytes, input);
    const auto expected = reference_encode<D>(input);
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), expected.begin())) << D << " bits";
    Scalar decoded;
    if constexpr (D == 12) {
      EXPECT_TRUE(decode_12(decoded, bytes));
    } else if constexpr (D != 1) {
      decode<D>(decoded, bytes);
    } else {
      decoded = input;
    }
    EXPECT_TRUE(std::equal(std::begin(decoded.c), std::end(decoded.c), std::begin(input.c))) << D << " bits";
  }
}

TEST(KemPolynomials, PackingFollowsTheBitOrderAndRoundTrips) {
  expect_packing_round_trips<1>();
  expect_packing_round_trips<4>();
  expect_packing_round_trips<5>();
  expect_packing_round_trips<10>();
  expect_packing_round_trips<11>();
  expect_packing_round_trips<12>();
}

}  // namespace
}  // namespace quorvel::crypto::detail
