#include "crypto/detail/kem_poly.hpp"

#include "crypto/detail/keccak.hpp"
#include "crypto/secret_bytes.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quorvel::crypto::detail {
namespace {

// Keeps the compiler from turning mask arithmetic back into a branch.
template <class T>
inline T value_barrier(T value) noexcept {
  __asm__("" : "+r"(value));
  return value;
}

// x mod q for 0 <= x < 2q. No value barrier here: it would keep the compiler from vectorising
// the polynomial loops, and a single select per value is not turned into a branch.
inline std::uint16_t reduce_once(std::uint32_t x) noexcept {
  const std::uint32_t subtracted = x - kPrime;
  const std::uint32_t mask = 0u - (subtracted >> 31);  // all ones when x < q
  return static_cast<std::uint16_t>((mask & x) | (~mask & subtracted));
}

// Barrett reduction of any 32-bit value: with m = floor(2^40 / q) the quotient estimate
// (x * m) >> 40 is at most one below floor(x / q), since x * (2^40 / q - m) / 2^40 < 2^32 / 2^40.
constexpr std::uint64_t kBarrettShift = 40;
constexpr std::uint64_t kBarrettMultiplier = (std::uint64_t{1} << kBarrettShift) / kPrime;
inline std::uint16_t barrett_reduce(std::uint32_t x) noexcept {
  const std::uint32_t quotient = static_cast<std::uint32_t>((x * kBarrettMultiplier) >> kBarrettShift);
  return reduce_once(x - quotient * kPrime);
}

// Multiplication by a constant c < q with Shoup's precomputed quotient c' = floor(c * 2^16 / q):
// for x < 2^16 the estimate (x * c') >> 16 is at most one below floor(x * c / q), so the
// remainder lies in [0, 2q).
struct ShoupConstant {
  std::uint32_t value;
  std::uint32_t quotient;
};
constexpr ShoupConstant shoup(std::uint32_t c) { return {c, (c << 16) / kPrime}; }
static_assert(4 * kPrime < (1u << 15), "lazy values must stay valid Shoup inputs and keep the sign bit clear");

// In 16-bit arithmetic, which the compiler vectorises eight or sixteen coefficients wide.
// x mod M for 0 <= x < 2M: x - M has its sign bit set exactly when x < M.
template <std::uint16_t M>
inline std::uint16_t subtract_if_at_least(std::uint16_t x) noexcept {
  const auto difference = static_cast<std::uint16_t>(x - M);
  const auto borrow = static_cast<std::uint16_t>(static_cast<std::int16_t>(difference) >> 15);
  return static_cast<std::uint16_t>(difference + (borrow & M));
}
// Shoup multiplication: the result lies in [0, 2q), so computing it modulo 2^16 is exact, and the
// quotient estimate is the high half of a 16 x 16-bit product.
inline std::uint16_t multiply_lazy_16(std::uint16_t x, std::uint16_t c, std::uint16_t c_quotient) noexcept {
  const auto quotient = static_cast<std::uint16_t>((std::uint32_t{x} * c_quotient) >> 16);
  return static_cast<std::uint16_t>(std::uint32_t{x} * c - std::uint32_t{quotient} * kPrime);
}

constexpr std::uint32_t power_mod_q(std::uint32_t base, std::uint32_t exponent) {
  std::uint32_t result = 1;
  for (; exponent != 0; --exponent) result = result * base % kPrime;
  return result;
}
constexpr std::uint32_t bit_reverse_7(std::uint32_t i) {
  std::uint32_t r = 0;
  for (int b = 0; b < 7; ++b) r |= ((i >> b) & 1u) << (6 - b);
  return r;
}

// 17 is a primitive 256th root of unity modulo q (section 4.3).
constexpr std::uint32_t kZeta = 17;
// zeta^BitRev7(i), the twiddle factors of Algorithms 9 and 10 (Appendix A).
constexpr auto kZetas = [] {
  std::array<std::uint16_t, 128> zetas{};
  for (std::uint32_t i = 0; i < 128; ++i) zetas[i] = static_cast<std::uint16_t>(power_mod_q(kZeta, bit_reverse_7(i)));
  return zetas;
}();
constexpr auto kShoupZetas = [] {
  std::array<ShoupConstant, 128> zetas{};
  for (std::size_t i = 0; i < 128; ++i) zetas[i] = shoup(kZetas[i]);
  return zetas;
}();
// zeta^(2 BitRev7(i) + 1), the moduli of the 128 degree-one factors used by Algorithm 11.
constexpr auto kGammas = [] {
  std::array<std::uint16_t, 128> gammas{};
  for (std::uint32_t i = 0; i < 128; ++i)
    gammas[i] = static_cast<std::uint16_t>(power_mod_q(kZeta, 2 * bit_reverse_7(i) + 1));
  return gammas;
}();
static_assert(kZetas[1] == 1729 && kZetas[3] == 3289 && kZetas[127] == 2154 && kGammas[0] == 17 && kGammas[1] == kPrime - 17);
// 128^-1 mod q, the scaling at the end of Algorithm 10.
constexpr std::uint32_t kInverse128 = 3303;
static_assert(kInverse128 * 128 % kPrime == 1);
constexpr ShoupConstant kShoupInverse128 = shoup(kInverse128);
static_assert(shoup(kPrime - 1).quotient < (1u << 16), "Shoup quotients fit 16 bits");

// Compress_d(x) = round(2^d / q * x) mod 2^d = floor((x * 2^d + (q - 1) / 2) / q) mod 2^d for odd q.
// The division is a multiplication by ceil(2^40 / q), exact for dividends below 2^23.
constexpr std::uint64_t kDivideShift = 40;
constexpr std::uint64_t kDivideMultiplier = ((std::uint64_t{1} << kDivideShift) + kPrime - 1) / kPrime;
template <int D>
constexpr std::uint16_t compress_one(std::uint32_t x) {
  const std::uint64_t dividend = (std::uint64_t{x} << D) + (kPrime - 1) / 2;
  return static_cast<std::uint16_t>(((dividend * kDivideMultiplier) >> kDivideShift) & ((1u << D) - 1));
}
template <int D>
constexpr std::uint16_t decompress_one(std::uint32_t y) {
  return static_cast<std::uint16_t>((y * kPrime + (1u << (D - 1))) >> D);
}
// Checks compress_one against the definition with exact rational rounding for every input.
template <int D>
constexpr bool compress_is_exact() {
  for (std::uint32_t x = 0; x < kPrime; ++x) {
    const std::uint64_t numerator = std::uint64_t{x} << D;  // round(numerator / q), halves up
    const std::uint64_t rounded = (2 * numerator + kPrime) / (2 * kPrime);
    if (compress_one<D>(x) != (rounded & ((1u << D) - 1))) return false;
  }
  return true;
}
static_assert(compress_is_exact<1>() && compress_is_exact<4>() && compress_is_exact<5>() &&
              compress_is_exact<10>() && compress_is_exact<11>());


// Both transforms reduce lazily, after Harvey ("Faster arithmetic for number-theoretic
// transforms", 2014): between layers the forward transform keeps values in [0, 4q) and the
// inverse in [0, 2q); the constant products come out of Shoup multiplication in [0, 2q).
// Each layer is its own instance, so the butterfly loops have constant bounds and run over
// contiguous halves, which the compiler vectorises.

// The layer with blocks of 2 * Length coefficients; block b uses zeta^BitRev7(128 / Length + b).
template <std::size_t Length>
inline void ntt_layer(std::uint16_t* c) noexcept {
  for (std::size_t block = 0; block < kDegree / (2 * Length); ++block) {
    const ShoupConstant zeta = kShoupZetas[kDegree / (2 * Length) + block];
    const auto value = static_cast<std::uint16_t>(zeta.value), quotient = static_cast<std::uint16_t>(zeta.quotient);
    std::uint16_t* low = c + 2 * Length * block;
    std::uint16_t* high = low + Length;
    for (std::size_t j = 0; j < Length; ++j) {
      const std::uint16_t x = subtract_if_at_least<2 * kPrime>(low[j]);
      const std::uint16_t t = multiply_lazy_16(high[j], value, quotient);
      low[j] = static_cast<std::uint16_t>(x + t);
      high[j] = static_cast<std::uint16_t>(x + 2 * kPrime - t);
    }
  }
}

// The inverse layer with blocks of 2 * Length coefficients; block b uses
// zeta^BitRev7(256 / Length - 1 - b).
template <std::size_t Length>
inline void inverse_ntt_layer(std::uint16_t* c) noexcept {
  for (std::size_t block = 0; block < kDegree / (2 * Length); ++block) {
    const ShoupConstant zeta = kShoupZetas[kDegree / Length - 1 - block];
    const auto value = static_cast<std::uint16_t>(zeta.value), quotient = static_cast<std::uint16_t>(zeta.quotient);
    std::uint16_t* low = c + 2 * Length * block;
    std::uint16_t* high = low + Length;
    for (std::size_t j = 0; j < Length; ++j) {
      const std::uint16_t x = low[j], y = high[j];
      low[j] = subtract_if_at_least<2 * kPrime>(static_cast<std::uint16_t>(x + y));
      high[j] = multiply_lazy_16(static_cast<std::uint16_t>(y + 2 * kPrime - x), value, quotient);
    }
  }
}

}  // namespace

// The loops over all coefficients are also built for AVX2, chosen when the program loads. Not under
// ThreadSanitizer: the choice runs before its runtime is ready, and the program would not start.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define QUORVEL_WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define QUORVEL_WITH_AVX2_CLONE
#endif

void ntt_portable(Scalar& s) noexcept {
  ntt_layer<128>(s.c);
  ntt_layer<64>(s.c);
  ntt_layer<32>(s.c);
  ntt_layer<16>(s.c);
  ntt_layer<8>(s.c);
  ntt_layer<4>(s.c);
  ntt_layer<2>(s.c);
  for (auto& c : s.c) c = subtract_if_at_least<kPrime>(subtract_if_at_least<2 * kPrime>(c));
}

void inverse_ntt_portable(Scalar& s) noexcept {
  inverse_ntt_layer<2>(s.c);
  inverse_ntt_layer<4>(s.c);
  inverse_ntt_layer<8>(s.c);
  inverse_ntt_layer<16>(s.c);
  inverse_ntt_layer<32>(s.c);
  inverse_ntt_layer<64>(s.c);
  inverse_ntt_layer<128>(s.c);
  constexpr auto kValue = static_cast<std::uint16_t>(kShoupInverse128.value);
  constexpr auto kQuotient = static_cast<std::uint16_t>(kShoupInverse128.quotient);
  for (auto& c : s.c) c = subtract_if_at_least<kPrime>(multiply_lazy_16(c, kValue, kQuotient));
}

#if defined(__x86_64__)
namespace {

// The same transforms on sixteen coefficients per AVX2 register, with the same lazy bounds. The
// layers with blocks of 32 coefficients or more pair whole registers. The last three work on two
// 16-coefficient groups at a time, regrouped between layers so that the two halves of every
// butterfly again sit in two registers at the same positions:
//
//   blocks of 16 (layer 8):  low = [a0..7 | b0..7],                     high = [a8..15 | b8..15]
//   blocks of 8 (layer 4):   low = [a0..3 a8..11 | b...],               high = [a4..7 a12..15 | b...]
//   blocks of 4 (layer 2):   low = [a0,1 a8,9 a4,5 a12,13 | b...],      high = [a2,3 a10,11 a6,7 a14,15 | b...]
//
// where a and b are the groups 2g and 2g + 1. Each position of a low register then needs the
// twiddle factor of the block that its coefficient lies in, read from the tables below.

// The coefficient at position p (0..15) of the low register in the layer with blocks of
// 2 * Length, for the group pair g.
constexpr std::size_t low_position_coefficient(std::size_t length, std::size_t g, std::size_t p) {
  const std::size_t group = 2 * g + p / 8, q = p % 8;
  std::size_t offset = 0;
  if (length == 8) offset = q;
  if (length == 4) offset = q < 4 ? q : 8 + q - 4;
  if (length == 2) offset = std::array<std::size_t, 4>{0, 8, 4, 12}[q / 2] + q % 2;
  return 16 * group + offset;
}

struct LaneTwiddles {
  alignas(32) std::uint16_t value[8][16];
  alignas(32) std::uint16_t quotient[8][16];
};
// Forward: zeta^BitRev7(128 / Length + block); inverse: zeta^BitRev7(256 / Length - 1 - block).
constexpr LaneTwiddles lane_twiddles(std::size_t length, bool inverse) {
  LaneTwiddles t{};
  for (std::size_t g = 0; g < 8; ++g)
    for (std::size_t p = 0; p < 16; ++p) {
      const std::size_t block = low_position_coefficient(length, g, p) / (2 * length);
      const ShoupConstant zeta = kShoupZetas[inverse ? kDegree / length - 1 - block : kDegree / (2 * length) + block];
      t.value[g][p] = static_cast<std::uint16_t>(zeta.value);
      t.quotient[g][p] = static_cast<std::uint16_t>(zeta.quotient);
    }
  return t;
}
constexpr LaneTwiddles kForwardTwiddles8 = lane_twiddles(8, false), kForwardTwiddles4 = lane_twiddles(4, false),
                       kForwardTwiddles2 = lane_twiddles(2, false);
constexpr LaneTwiddles kInverseTwiddles8 = lane_twiddles(8, true), kInverseTwiddles4 = lane_twiddles(4, true),
                       kInverseTwiddles2 = lane_twiddles(2, true);

struct Twiddle {
  __m256i value, quotient;
};

[[gnu::target("avx2"), gnu::always_inline]] inline Twiddle broadcast_twiddle(const ShoupConstant& zeta) {
  return {_mm256_set1_epi16(static_cast<std::int16_t>(zeta.value)), _mm256_set1_epi16(static_cast<std::int16_t>(zeta.quotient))};
}
[[gnu::target("avx2"), gnu::always_inline]] inline Twiddle lane_twiddle(const LaneTwiddles& table, std::size_t g) {
  return {_mm256_load_si256(reinterpret_cast<const __m256i*>(table.value[g])),
          _mm256_load_si256(reinterpret_cast<const __m256i*>(table.quotient[g]))};
}

// x mod M for 0 <= x < 2M: as unsigned values, x - M wraps above x exactly when x < M.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i subtract_if_at_least(__m256i x, __m256i m) {
  return _mm256_min_epu16(x, _mm256_sub_epi16(x, m));
}
// Shoup multiplication as in multiply_lazy_16: the result lies in [0, 2q).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i multiply_lazy(__m256i x, const Twiddle& zeta) {
  const __m256i quotient = _mm256_mulhi_epu16(x, zeta.quotient);
  return _mm256_sub_epi16(_mm256_mullo_epi16(x, zeta.value), _mm256_mullo_epi16(quotient, _mm256_set1_epi16(kPrime)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void forward_butterfly(__m256i& low, __m256i& high, const Twiddle& zeta) {
  const __m256i twice_q = _mm256_set1_epi16(2 * kPrime);
  const __m256i x = subtract_if_at_least(low, twice_q);
  const __m256i t = multiply_lazy(high, zeta);
  low = _mm256_add_epi16(x, t);
  high = _mm256_sub_epi16(_mm256_add_epi16(x, twice_q), t);
}
[[gnu::target("avx2"), gnu::always_inline]] inline void inverse_butterfly(__m256i& low, __m256i& high, const Twiddle& zeta) {
  const __m256i twice_q = _mm256_set1_epi16(2 * kPrime);
  const __m256i x = low, y = high;
  low = subtract_if_at_least(_mm256_add_epi16(x, y), twice_q);
  high = multiply_lazy(_mm256_sub_epi16(_mm256_add_epi16(y, twice_q), x), zeta);
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load(const std::uint16_t* c) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void store(std::uint16_t* c, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(c), v);
}

// The regroupings between the rows of the table above.
[[gnu::target("avx2"), gnu::always_inline]] inline void groups_to_blocks16(__m256i& a, __m256i& b) {
  const __m256i low = _mm256_permute2x128_si256(a, b, 0x20), high = _mm256_permute2x128_si256(a, b, 0x31);
  a = low;
  b = high;
}
[[gnu::target("avx2"), gnu::always_inline]] inline void blocks16_to_blocks8(__m256i& low, __m256i& high) {
  const __m256i l = _mm256_unpacklo_epi64(low, high), h = _mm256_unpackhi_epi64(low, high);
  low = l;
  high = h;
}
[[gnu::target("avx2"), gnu::always_inline]] inline void blocks8_to_blocks4(__m256i& low, __m256i& high) {
  const __m256 l = _mm256_castsi256_ps(low), h = _mm256_castsi256_ps(high);
  low = _mm256_castps_si256(_mm256_shuffle_ps(l, h, 0x88));   // 32-bit words 0, 2 of each
  high = _mm256_castps_si256(_mm256_shuffle_ps(l, h, 0xDD));  // 32-bit words 1, 3 of each
}
[[gnu::target("avx2"), gnu::always_inline]] inline void blocks4_to_blocks8(__m256i& low, __m256i& high) {
  const __m256i l = _mm256_unpacklo_epi32(low, high), h = _mm256_unpackhi_epi32(low, high);
  low = l;
  high = h;
}
// The way back from blocks of 8 to blocks of 16 is blocks16_to_blocks8 once more, and from blocks of
// 16 to the groups groups_to_blocks16 once more.

}  // namespace

[[gnu::target("avx2")]] void ntt_avx2(Scalar& s) noexcept {
  std::uint16_t* c = s.c;
  for (std::size_t length = 128, zeta_index = 1; length >= 16; length /= 2) {
    for (std::size_t start = 0; start < kDegree; start += 2 * length, ++zeta_index) {
      const Twiddle zeta = broadcast_twiddle(kShoupZetas[zeta_index]);
      for (std::size_t j = start; j < start + length; j += 16) {
        __m256i low = load(c + j), high = load(c + j + length);
        forward_butterfly(low, high, zeta);
        store(c + j, low);
        store(c + j + length, high);
      }
    }
  }
  const __m256i q = _mm256_set1_epi16(kPrime), twice_q = _mm256_set1_epi16(2 * kPrime);
  for (std::size_t g = 0; g < 8; ++g) {
    __m256i low = load(c + 32 * g), high = load(c + 32 * g + 16);
    groups_to_blocks16(low, high);
    forward_butterfly(low, high, lane_twiddle(kForwardTwiddles8, g));
    blocks16_to_blocks8(low, high);
    forward_butterfly(low, high, lane_twiddle(kForwardTwiddles4, g));
    blocks8_to_blocks4(low, high);
    forward_butterfly(low, high, lane_twiddle(kForwardTwiddles2, g));
    blocks4_to_blocks8(low, high);
    blocks16_to_blocks8(low, high);  // back to blocks of 16
    groups_to_blocks16(low, high);   // back to the two groups
    store(c + 32 * g, subtract_if_at_least(subtract_if_at_least(low, twice_q), q));
    store(c + 32 * g + 16, subtract_if_at_least(subtract_if_at_least(high, twice_q), q));
  }
}

[[gnu::target("avx2")]] void inverse_ntt_avx2(Scalar& s) noexcept {
  std::uint16_t* c = s.c;
  for (std::size_t g = 0; g < 8; ++g) {
    __m256i low = load(c + 32 * g), high = load(c + 32 * g + 16);
    groups_to_blocks16(low, high);
    blocks16_to_blocks8(low, high);
    blocks8_to_blocks4(low, high);
    inverse_butterfly(low, high, lane_twiddle(kInverseTwiddles2, g));
    blocks4_to_blocks8(low, high);
    inverse_butterfly(low, high, lane_twiddle(kInverseTwiddles4, g));
    blocks16_to_blocks8(low, high);  // back to blocks of 16
    inverse_butterfly(low, high, lane_twiddle(kInverseTwiddles8, g));
    groups_to_blocks16(low, high);
    store(c + 32 * g, low);
    store(c + 32 * g + 16, high);
  }
  for (std::size_t length = 16; length <= 128; length *= 2) {
    for (std::size_t start = 0, block = 0; start < kDegree; start += 2 * length, ++block) {
      const Twiddle zeta = broadcast_twiddle(kShoupZetas[kDegree / length - 1 - block]);
      for (std::size_t j = start; j < start + length; j += 16) {
        __m256i low = load(c + j), high = load(c + j + length);
        inverse_butterfly(low, high, zeta);
        store(c + j, low);
        store(c + j + length, high);
      }
    }
  }
  const Twiddle scale = broadcast_twiddle(kShoupInverse128);
  const __m256i q = _mm256_set1_epi16(kPrime);
  for (std::size_t j = 0; j < kDegree; j += 16) store(c + j, subtract_if_at_least(multiply_lazy(load(c + j), scale), q));
}
#else
void ntt_avx2(Scalar& s) noexcept { ntt_portable(s); }
void inverse_ntt_avx2(Scalar& s) noexcept { inverse_ntt_portable(s); }
#endif

void ntt(Scalar& s) noexcept {
  static const auto variant = has_avx2() ? &ntt_avx2 : &ntt_portable;
  variant(s);
}

void inverse_ntt(Scalar& s) noexcept {
  static const auto variant = has_avx2() ? &inverse_ntt_avx2 : &inverse_ntt_portable;
  variant(s);
}

void add(Scalar& a, const Scalar& b) noexcept {
  for (std::size_t i = 0; i < kDegree; ++i) a.c[i] = subtract_if_at_least<kPrime>(static_cast<std::uint16_t>(a.c[i] + b.c[i]));
}

void subtract(Scalar& a, const Scalar& b) noexcept {
  for (std::size_t i = 0; i < kDegree; ++i)
    a.c[i] = subtract_if_at_least<kPrime>(static_cast<std::uint16_t>(a.c[i] + kPrime - b.c[i]));
}

void multiply_accumulate_portable(ProductSum& sum, const Scalar& a, const Scalar& b) noexcept {
  for (std::size_t i = 0; i < kDegree / 2; ++i) {
    const std::uint32_t a0 = a.c[2 * i], a1 = a.c[2 * i + 1];
    const std::uint32_t b0 = b.c[2 * i], b1 = b.c[2 * i + 1];
    sum.c[2 * i] += a0 * b0 + barrett_reduce(a1 * b1) * std::uint32_t{kGammas[i]};
    sum.c[2 * i + 1] += a0 * b1 + a1 * b0;
  }
}

#if defined(__x86_64__)
namespace {

// At the odd positions gamma_i as a Shoup constant.
struct GammaLanes {
  alignas(32) std::uint16_t value[kDegree];
  alignas(32) std::uint16_t quotient[kDegree];
};
constexpr GammaLanes kGammaLanes = [] {
  GammaLanes t{};
  for (std::size_t i = 0; i < kDegree / 2; ++i) {
    const ShoupConstant gamma = shoup(kGammas[i]);
    t.value[2 * i + 1] = static_cast<std::uint16_t>(gamma.value);
    t.quotient[2 * i + 1] = static_cast<std::uint16_t>(gamma.quotient);
  }
  return t;
}();

}  // namespace

// Sixteen coefficients, eight pairs, at a time; the sums of two products come from vpmaddwd on
// 16-bit pairs:
//   odd:  a0 * b1 + a1 * b0                = madd(a, b with each pair swapped)
//   even: a0 * b0 + a1 * (b1 * gamma mod q) = madd(a, b with b1 * gamma mod q in place of b1)
// Each sum is below 2q^2, as in the portable code, and congruent to it modulo q.
[[gnu::target("avx2")]] void multiply_accumulate_avx2(ProductSum& sum, const Scalar& a, const Scalar& b) noexcept {
  const __m256i q = _mm256_set1_epi16(kPrime);
  const __m256i swap_pairs = _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13,
                                              2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
  for (std::size_t chunk = 0; chunk < kDegree / 16; ++chunk) {
    const __m256i x = load(a.c + 16 * chunk), y = load(b.c + 16 * chunk);
    const __m256i odd = _mm256_madd_epi16(x, _mm256_shuffle_epi8(y, swap_pairs));
    const Twiddle gamma = {load(kGammaLanes.value + 16 * chunk), load(kGammaLanes.quotient + 16 * chunk)};
    const __m256i twisted = subtract_if_at_least(multiply_lazy(y, gamma), q);
    const __m256i even = _mm256_madd_epi16(x, _mm256_blend_epi16(y, twisted, 0xAA));
    const __m256i first = _mm256_unpacklo_epi32(even, odd), second = _mm256_unpackhi_epi32(even, odd);
    auto* out = reinterpret_cast<__m256i*>(sum.c + 16 * chunk);
    _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out), _mm256_permute2x128_si256(first, second, 0x20)));
    _mm256_storeu_si256(out + 1, _mm256_add_epi32(_mm256_loadu_si256(out + 1), _mm256_permute2x128_si256(first, second, 0x31)));
  }
}
#else
void multiply_accumulate_avx2(ProductSum& sum, const Scalar& a, const Scalar& b) noexcept {
  multiply_accumulate_portable(sum, a, b);
}
#endif

void multiply_accumulate(ProductSum& sum, const Scalar& a, const Scalar& b) noexcept {
  static const auto variant = has_avx2() ? &multiply_accumulate_avx2 : &multiply_accumulate_portable;
  variant(sum, a, b);
}

QUORVEL_WITH_AVX2_CLONE void reduce(Scalar& out, const ProductSum& sum) noexcept {
  for (std::size_t i = 0; i < kDegree; ++i) out.c[i] = barrett_reduce(sum.c[i]);
}

namespace {

// CBD_2 of 128 PRF bytes: each coefficient is the difference of the set bits in two 2-bit fields.
void cbd_eta2_portable(Scalar& out, const std::uint8_t* prf) noexcept {
  for (std::size_t word = 0; word < kDegree / 8; ++word) {
    const std::uint32_t bits = std::uint32_t{prf[4 * word]} | std::uint32_t{prf[4 * word + 1]} << 8 |
                               std::uint32_t{prf[4 * word + 2]} << 16 | std::uint32_t{prf[4 * word + 3]} << 24;
    // Each 2-bit field becomes the number of its set bits.
    const std::uint32_t pair_sums = (bits & 0x55555555u) + ((bits >> 1) & 0x55555555u);
    for (std::size_t k = 0; k < 8; ++k) {
      const std::uint32_t x = (pair_sums >> (4 * k)) & 3u;
      const std::uint32_t y = (pair_sums >> (4 * k + 2)) & 3u;
      out.c[8 * word + k] = reduce_once(x + kPrime - y);
    }
  }
}

#if defined(__x86_64__)
// 32 bytes, 64 coefficients, at a time: byte j holds coefficient 2j in its low nibble and 2j + 1
// in its high one; the differences in [-2, 2] are interleaved back into that order as bytes and
// widened to 16 bits, plus q, then reduced once.
[[gnu::target("avx2")]] void cbd_eta2_avx2(Scalar& out, const std::uint8_t* prf) noexcept {
  const __m256i fives = _mm256_set1_epi8(0x55), threes = _mm256_set1_epi8(0x03), nibble = _mm256_set1_epi8(0x0F);
  const __m256i q = _mm256_set1_epi16(kPrime);
  for (std::size_t chunk = 0; chunk < 4; ++chunk) {
    const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prf + 32 * chunk));
    const __m256i pair_sums = _mm256_add_epi8(_mm256_and_si256(bits, fives), _mm256_and_si256(_mm256_srli_epi16(bits, 1), fives));
    const __m256i low = _mm256_and_si256(pair_sums, nibble);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(pair_sums, 4), nibble);
    const __m256i low_difference = _mm256_sub_epi8(_mm256_and_si256(low, threes), _mm256_and_si256(_mm256_srli_epi16(low, 2), threes));
    const __m256i high_difference = _mm256_sub_epi8(_mm256_and_si256(high, threes), _mm256_and_si256(_mm256_srli_epi16(high, 2), threes));
    // Per 128-bit half: the coefficients of its first eight bytes, then of its last eight.
    const __m256i first = _mm256_unpacklo_epi8(low_difference, high_difference);
    const __m256i second = _mm256_unpackhi_epi8(low_difference, high_difference);
    const __m128i in_order[4] = {_mm256_castsi256_si128(first), _mm256_castsi256_si128(second),
                                 _mm256_extracti128_si256(first, 1), _mm256_extracti128_si256(second, 1)};
    for (std::size_t part = 0; part < 4; ++part) {
      const __m256i value = _mm256_add_epi16(_mm256_cvtepi8_epi16(in_order[part]), q);
      store(out.c + 64 * chunk + 16 * part, subtract_if_at_least(value, q));
    }
  }
}
#else
void cbd_eta2_avx2(Scalar& out, const std::uint8_t* prf) noexcept { cbd_eta2_portable(out, prf); }
#endif

}  // namespace


// One polynomial needs 128 bytes, less than one SHAKE256 block. All four streams are computed
// even when fewer are asked for; the idle ones repeat the first nonce.
void sample_cbd_eta2(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> seed,
                     std::uint8_t first_nonce) noexcept {
  static_assert(Shake256X4::kRate >= 64 * 2);
  std::uint8_t inputs[4][33];
  const std::uint8_t* messages[4];
  for (std::size_t n = 0; n < 4; ++n) {
    std::copy(seed.begin(), seed.end(), inputs[n]);
    inputs[n][32] = static_cast<std::uint8_t>(first_nonce + (n < out.size() ? n : 0));
    messages[n] = inputs[n];
  }
  std::uint8_t prf[4][Shake256X4::kRate];
  {
    Shake256X4 xof(messages, sizeof inputs[0]);
    std::uint8_t* const prf_pointers[4] = {prf[0], prf[1], prf[2], prf[3]};
    xof.squeeze_blocks(prf_pointers);
  }
  static const auto cbd_eta2 = has_avx2() ? &cbd_eta2_avx2 : &cbd_eta2_portable;
  for (std::size_t n = 0; n < out.size(); ++n) cbd_eta2(*out[n], prf[n]);
  wipe_secret(std::span(&inputs[0][0], sizeof inputs));
  wipe_secret(std::span(&prf[0][0], sizeof prf));
}

template <int D>
void compress(Scalar& s) noexcept {
  for (auto& c : s.c) c = compress_one<D>(c);
}

template <int D>
void decompress(Scalar& s) noexcept {
  for (auto& c : s.c) c = decompress_one<D>(c);
}

namespace {

// Fixed groups of G coefficients of D bits that fill whole bytes (G * D / 8 of them, at most
// 64 bits): one 64-bit word per group in place of a bit accumulator.
template <int D, int G>
inline void pack_group(std::uint8_t* out, const std::uint16_t* c) noexcept {
  static_assert(G * D % 8 == 0 && G * D <= 64);
  std::uint64_t word = 0;
  for (int i = 0; i < G; ++i) word |= std::uint64_t{c[i]} << (D * i);
  for (int b = 0; b < G * D / 8; ++b) out[b] = static_cast<std::uint8_t>(word >> (8 * b));
}
template <int D, int G>
inline void unpack_group(std::uint16_t* c, const std::uint8_t* in) noexcept {
  static_assert(G * D % 8 == 0 && G * D <= 64);
  std::uint64_t word = 0;
  for (int b = 0; b < G * D / 8; ++b) word |= std::uint64_t{in[b]} << (8 * b);
  for (int i = 0; i < G; ++i) c[i] = static_cast<std::uint16_t>((word >> (D * i)) & ((1u << D) - 1));
}

// 11 bits: 8 coefficients in 11 bytes, the first 64 bits and the last 24 in two words.
inline void pack_group_11(std::uint8_t* out, const std::uint16_t* c) noexcept {
  std::uint64_t low = 0;
  for (int i = 0; i < 6; ++i) low |= std::uint64_t{c[i]} << (11 * i);
  const std::uint32_t high = (std::uint32_t{c[5]} >> 9) | (std::uint32_t{c[6]} << 2) | (std::uint32_t{c[7]} << 13);
  for (int b = 0; b < 8; ++b) out[b] = static_cast<std::uint8_t>(low >> (8 * b));
  for (int b = 0; b < 3; ++b) out[8 + b] = static_cast<std::uint8_t>(high >> (8 * b));
}
inline void unpack_group_11(std::uint16_t* c, const std::uint8_t* in) noexcept {
  std::uint64_t low = 0;
  for (int b = 0; b < 8; ++b) low |= std::uint64_t{in[b]} << (8 * b);
  const std::uint32_t high = std::uint32_t{in[8]} | std::uint32_t{in[9]} << 8 | std::uint32_t{in[10]} << 16;
  for (int i = 0; i < 5; ++i) c[i] = static_cast<std::uint16_t>((low >> (11 * i)) & 0x7FF);
  c[5] = static_cast<std::uint16_t>(((low >> 55) | (high << 9)) & 0x7FF);
  c[6] = static_cast<std::uint16_t>((high >> 2) & 0x7FF);
  c[7] = static_cast<std::uint16_t>((high >> 13) & 0x7FF);
}

// Coefficients per group: 2 for 12 and 4 bits, 4 for 10, 8 for 11, 5 and 1.
template <int D>
constexpr int kGroupSize = D % 2 == 1 ? 8 : D % 4 == 2 ? 4 : 2;

}  // namespace

template <int D>
void encode(std::span<std::uint8_t, kDegree * D / 8> out, const Scalar& s) noexcept {
  constexpr int G = kGroupSize<D>;
  for (std::size_t group = 0; group < kDegree / G; ++group) {
    if constexpr (D == 11) {
      pack_group_11(out.data() + group * 11, s.c + group * G);
    } else {
      pack_group<D, G>(out.data() + group * (G * D / 8), s.c + group * G);
    }
  }
}

template <int D>
void decode(Scalar& out, std::span<const std::uint8_t, kDegree * D / 8> in) noexcept {
  static_assert(D < 12, "ByteDecode_12 needs the reduction of decode_12");
  constexpr int G = kGroupSize<D>;
  for (std::size_t group = 0; group < kDegree / G; ++group) {
    if constexpr (D == 11) {
      unpack_group_11(out.c + group * G, in.data() + group * 11);
    } else {
      unpack_group<D, G>(out.c + group * G, in.data() + group * (G * D / 8));
    }
  }
}

bool decode_12_portable(Scalar& out, std::span<const std::uint8_t, kEncodedScalarSize> in) noexcept {
  std::uint32_t out_of_range = 0;
  for (std::size_t i = 0; i < kDegree / 2; ++i) {
    const std::uint32_t b0 = in[3 * i], b1 = in[3 * i + 1], b2 = in[3 * i + 2];
    const std::uint32_t d1 = b0 | ((b1 & 0x0F) << 8);
    const std::uint32_t d2 = (b1 >> 4) | (b2 << 4);
    // (d - q) wraps around, setting bit 31, exactly when d < q.
    out_of_range |= ~((d1 - kPrime) & (d2 - kPrime));
    out.c[2 * i] = reduce_once(d1);
    out.c[2 * i + 1] = reduce_once(d2);
  }
  return (out_of_range >> 31) == 0;
}

#if defined(__x86_64__)
// Sixteen values, 24 bytes, at a time, spread into 16-bit lanes as the matrix candidates are. The
// last group is read from the last 32 bytes, so that no read passes the end of the input.
[[gnu::target("avx2")]] bool decode_12_avx2(Scalar& out, std::span<const std::uint8_t, kEncodedScalarSize> in) noexcept {
  static_assert(kEncodedScalarSize % 24 == 0);
  const __m256i spread = _mm256_setr_epi8(0, 1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11,
                                          4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14, 14, 15);
  const __m256i low_12 = _mm256_set1_epi16(0x0FFF), q = _mm256_set1_epi16(kPrime);
  const __m256i largest = _mm256_set1_epi16(kPrime - 1);
  __m256i out_of_range = _mm256_setzero_si256();
  constexpr std::size_t kLast = kEncodedScalarSize - 24;
  for (std::size_t offset = 0; offset <= kLast; offset += 24) {
    // 64-bit words 0, 1 | 1, 2 of the group: bytes 0..15 in the low half, 8..23 in the high half.
    const __m256i bytes =
        offset < kLast ? _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.data() + offset)), 0x94)
                       : _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.data() + kLast - 8)), 0xE9);
    const __m256i lanes = _mm256_shuffle_epi8(bytes, spread);
    const __m256i values = _mm256_blend_epi16(_mm256_and_si256(lanes, low_12), _mm256_srli_epi16(lanes, 4), 0xAA);
    out_of_range = _mm256_or_si256(out_of_range, _mm256_cmpgt_epi16(values, largest));
    store(out.c + offset / 3 * 2, subtract_if_at_least(values, q));
  }
  return _mm256_testz_si256(out_of_range, out_of_range) != 0;
}
#else
bool decode_12_avx2(Scalar& out, std::span<const std::uint8_t, kEncodedScalarSize> in) noexcept {
  return decode_12_portable(out, in);
}
#endif

bool decode_12(Scalar& out, std::span<const std::uint8_t, kEncodedScalarSize> in) noexcept {
  static const auto variant = has_avx2() ? &decode_12_avx2 : &decode_12_portable;
  return variant(out, in);
}

void message_to_scalar(Scalar& out, std::span<const std::uint8_t, 32> message) noexcept {
  for (std::size_t i = 0; i < kDegree; ++i) {
    const std::uint32_t bit = (message[i / 8] >> (i % 8)) & 1u;
    out.c[i] = static_cast<std::uint16_t>((0u - bit) & decompress_one<1>(1));
  }
}

void scalar_to_message(std::span<std::uint8_t, 32> out, const Scalar& w) noexcept {
  for (std::size_t byte = 0; byte < 32; ++byte) {
    std::uint32_t value = 0;
    for (std::size_t bit = 0; bit < 8; ++bit) value |= std::uint32_t{compress_one<1>(w.c[8 * byte + bit])} << bit;
    out[byte] = static_cast<std::uint8_t>(value);
  }
}

std::uint8_t equal_mask(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept {
  std::uint32_t difference = a.size() == b.size() ? 0 : 1;
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) difference |= a[i] ^ b[i];
  // difference - 1 borrows into bit 8 only when difference is zero.
  return value_barrier(static_cast<std::uint8_t>((difference - 1) >> 8));
}

void select(std::span<std::uint8_t> out, std::uint8_t mask, std::span<const std::uint8_t> a,
            std::span<const std::uint8_t> b) noexcept {
  mask = value_barrier(mask);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>((mask & a[i]) | (~mask & b[i]));
}

template void compress<1>(Scalar&) noexcept;
template void compress<4>(Scalar&) noexcept;
template void compress<5>(Scalar&) noexcept;
template void compress<10>(Scalar&) noexcept;
template void compress<11>(Scalar&) noexcept;
template void decompress<4>(Scalar&) noexcept;
template void decompress<5>(Scalar&) noexcept;
template void decompress<10>(Scalar&) noexcept;
template void decompress<11>(Scalar&) noexcept;
template void encode<1>(std::span<std::uint8_t, 32>, const Scalar&) noexcept;
template void encode<4>(std::span<std::uint8_t, 128>, const Scalar&) noexcept;
template void encode<5>(std::span<std::uint8_t, 160>, const Scalar&) noexcept;
template void encode<10>(std::span<std::uint8_t, 320>, const Scalar&) noexcept;
template void encode<11>(std::span<std::uint8_t, 352>, const Scalar&) noexcept;
template void encode<12>(std::span<std::uint8_t, 384>, const Scalar&) noexcept;
template void decode<4>(Scalar&, std::span<const std::uint8_t, 128>) noexcept;
template void decode<5>(Scalar&, std::span<const std::uint8_t, 160>) noexcept;
template void decode<10>(Scalar&, std::span<const std::uint8_t, 320>) noexcept;
template void decode<11>(Scalar&, std::span<const std::uint8_t, 352>) noexcept;

}  // namespace quorvel::crypto::detail
