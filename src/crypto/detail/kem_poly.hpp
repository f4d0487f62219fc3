#pragma once
// Polynomial arithmetic shared by ML-KEM (FIPS 203) and round-3 CRYSTALS-Kyber: the ring
// R_q = Z_q[X]/(X^256 + 1) with q = 3329, its number-theoretic transform, sampling and encoding.
// Algorithm numbers refer to FIPS 203; round-3 Kyber uses the same operations.
//
// Nothing here branches on or indexes by secret data. The one exception is named `_vartime`
// and only ever sees public input (the matrix seed).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvel::crypto::detail {

inline constexpr std::uint32_t kPrime = 3329;
inline constexpr std::size_t kDegree = 256;
// Bytes of one polynomial with 12-bit coefficients (ByteEncode_12).
inline constexpr std::size_t kEncodedScalarSize = kDegree * 12 / 8;

// One element of R_q, or of T_q after the NTT. On every function entry and exit 0 <= c[i] < q.
struct Scalar {
  std::uint16_t c[kDegree];
};

// Sums of NTT-domain products before their reduction: each entry < 2^32.
struct ProductSum {
  std::uint32_t c[kDegree];
};

// Algorithm 9 and Algorithm 10 (the latter including the final scaling by 128^-1).
// They use AVX2 where the processor has it (checked once at run time).
void ntt(Scalar& s) noexcept;
void inverse_ntt(Scalar& s) noexcept;
// The variants behind them, for the tests; the AVX2 ones only where `has_avx2()`.
void ntt_portable(Scalar& s) noexcept;
void inverse_ntt_portable(Scalar& s) noexcept;
void ntt_avx2(Scalar& s) noexcept;
void inverse_ntt_avx2(Scalar& s) noexcept;

void add(Scalar& a, const Scalar& b) noexcept;
void subtract(Scalar& a, const Scalar& b) noexcept;

// sum += a * b in T_q (Algorithms 11 and 12) without reducing; one product adds less than
// 2q^2 per entry, so up to 2^32 / 2q^2 = 193 products fit.
// The AVX2 variant, taken where the processor has it, may leave other sums than the portable one,
// equal to them modulo q and as small.
void multiply_accumulate(ProductSum& sum, const Scalar& a, const Scalar& b) noexcept;
void multiply_accumulate_portable(ProductSum& sum, const Scalar& a, const Scalar& b) noexcept;
void multiply_accumulate_avx2(ProductSum& sum, const Scalar& a, const Scalar& b) noexcept;
void reduce(Scalar& out, const ProductSum& sum) noexcept;

// SHA3-256 of public input, to be computed along with the matrix.
struct PublicDigest {
  std::span<const std::uint8_t> input;
  std::span<std::uint8_t, 32> out;
};

// Algorithm 7 for entries of the public matrix: out[n] is sampled from the stream
// SHAKE128(rho || indices[n][0] || indices[n][1]), and the digest is made if one is asked for.
// Rejection sampling, so its running time depends on rho, which is public. Four streams go
// through the four-way permutation side by side; with AVX2 a stream that is done makes room for
// the next entry, the digest's sponge takes one of the four places until it is done, and the last
// job left finishes with the single permutation. The portable variant hashes on its own.
void sample_matrix_vartime(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                           std::span<const std::array<std::uint8_t, 2>> indices,
                           const PublicDigest* digest = nullptr) noexcept;
// The variants behind it, for the tests; the AVX2 one only where `has_avx2()`.
void sample_matrix_vartime_portable(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                                    std::span<const std::array<std::uint8_t, 2>> indices,
                                    const PublicDigest* digest) noexcept;
void sample_matrix_vartime_avx2(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                                std::span<const std::array<std::uint8_t, 2>> indices,
                                const PublicDigest* digest) noexcept;

// Algorithm 8 with eta = 2 for one to four polynomials at once: out[n] is sampled from
// PRF_2(seed, first_nonce + n) = SHAKE256(seed || first_nonce + n), 128 bytes.
void sample_cbd_eta2(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> seed,
                     std::uint8_t first_nonce) noexcept;

// Compress_d and Decompress_d (section 4.2.1) in place.
template <int D>
void compress(Scalar& s) noexcept;
template <int D>
void decompress(Scalar& s) noexcept;

// ByteEncode_d (Algorithm 5) of coefficients below 2^d, and ByteDecode_d (Algorithm 6) for d < 12.
template <int D>
void encode(std::span<std::uint8_t, kDegree * D / 8> out, const Scalar& s) noexcept;
template <int D>
void decode(Scalar& out, std::span<const std::uint8_t, kDegree * D / 8> in) noexcept;

// ByteDecode_12, reducing each value modulo q. Returns whether every value already was below q
// (the modulus check of section 7.2), computed without branching on the values.
// It uses AVX2 where the processor has it; the variants behind it are for the tests.
bool decode_12(Scalar& out, std::span<const std::uint8_t, kEncodedScalarSize> in) noexcept;
bool decode_12_portable(Scalar& out, std::span<const std::uint8_t, kEncodedScalarSize> in) noexcept;
bool decode_12_avx2(Scalar& out, std::span<const std::uint8_t, kEncodedScalarSize> in) noexcept;

// The message polynomial: Decompress_1(ByteDecode_1(m)) and ByteEncode_1(Compress_1(w)).
void message_to_scalar(Scalar& out, std::span<const std::uint8_t, 32> message) noexcept;
void scalar_to_message(std::span<std::uint8_t, 32> out, const Scalar& w) noexcept;

// All ones when a == b, else zero, in time independent of the contents.
std::uint8_t equal_mask(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept;
// out = mask ? a : b, bytewise, for a mask of all ones or zero.
void select(std::span<std::uint8_t> out, std::uint8_t mask, std::span<const std::uint8_t> a,
            std::span<const std::uint8_t> b) noexcept;

}  // namespace quorvel::crypto::detail
