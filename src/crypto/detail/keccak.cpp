#include "crypto/detail/keccak.hpp"

#include "crypto/secret_bytes.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace quorvel::crypto::detail {
namespace {

static_assert(std::endian::native == std::endian::little, "lanes are read and written as little-endian words");

// Round constants of the iota step, FIPS 202 Algorithm 5 (rc) evaluated for the 24 rounds.
constexpr std::uint64_t kRoundConstants[24] = {
    0x0000000000000001, 0x0000000000008082, 0x800000000000808A, 0x8000000080008000, 0x000000000000808B,
    0x0000000080000001, 0x8000000080008081, 0x8000000000008009, 0x000000000000008A, 0x0000000000000088,
    0x0000000080008009, 0x000000008000000A, 0x000000008000808B, 0x800000000000008B, 0x8000000000008089,
    0x8000000000008003, 0x8000000000008002, 0x8000000000000080, 0x000000000000800A, 0x800000008000000A,
    0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008,
};

// Rotation offsets of rho, FIPS 202 Table 2, indexed by x + 5y.
constexpr int kRhoOffsets[25] = {
    0,  1,  62, 28, 27,  // y = 0
    36, 44, 6,  55, 20,  // y = 1
    3,  10, 43, 25, 39,  // y = 2
    41, 45, 15, 21, 8,   // y = 3
    18, 2,  61, 56, 14,  // y = 4
};

// Four lanes, one of each state, in one GCC vector; the compiler maps it onto whatever vector
// registers the target has.
using Lanes4 = std::uint64_t __attribute__((vector_size(32)));

// Vectors are only passed between functions that are inlined into one another, so no call
// crosses an ABI that depends on the instruction set.
#pragma GCC diagnostic ignored "-Wpsabi"

template <int N>
[[gnu::always_inline]] inline std::uint64_t rotate_left(std::uint64_t lane) noexcept {
  return std::rotl(lane, N);
}
// Vector shifts have fewer execution ports than additions and byte shuffles on common x86
// processors, and the rotations are most of their use: a rotation by one doubles by an addition,
// and one by a whole number of bytes is a byte shuffle within each lane.
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
template <int N>
[[gnu::always_inline]] inline Lanes4 rotate_left(Lanes4 lanes) noexcept {
  if constexpr (N == 0) {
    return lanes;
  } else if constexpr (N == 1) {
    return (lanes + lanes) | (lanes >> 63);
  } else if constexpr (N % 8 == 0) {
    constexpr int kBytes = N / 8;  // byte i of a lane comes from byte (i - kBytes) mod 8
    constexpr auto from = [](int i) { return i / 8 * 8 + (i % 8 + 8 - kBytes) % 8; };
    const Bytes32 mask = {from(0),  from(1),  from(2),  from(3),  from(4),  from(5),  from(6),  from(7),
                          from(8),  from(9),  from(10), from(11), from(12), from(13), from(14), from(15),
                          from(16), from(17), from(18), from(19), from(20), from(21), from(22), from(23),
                          from(24), from(25), from(26), from(27), from(28), from(29), from(30), from(31)};
    return reinterpret_cast<Lanes4>(__builtin_shuffle(reinterpret_cast<Bytes32>(lanes), mask));
  } else {
    return (lanes << N) | (lanes >> (64 - N));
  }
}

// Keccak-p[1600, 24] on lanes of type L: one state for std::uint64_t, four for Lanes4.
// Keccak-p[1600, 24] on lanes of type L: one state for std::uint64_t, four for Lanes4.
// Lanes are indexed x + 5y. A round reads `in` and writes `out`, one output plane at a time:
// rho and pi (Algorithms 2 and 3) move lane (x, y) to (y, 2x + 3y), so output lane (X, Y) comes
// from input lane (X + 3Y mod 5, X); its plane of five lanes goes through chi (Algorithm 4) at
// once. Only theta's five column values and one plane are live at any time, which keeps the
// lanes in registers. Every loop is unrolled through templates, so all indices and rotation
// counts are constants.
template <class L, int Y, int... X>
[[gnu::always_inline]] inline void output_plane(L (&out)[25], const L (&in)[25], const L (&d)[5],
                                                std::integer_sequence<int, X...>) noexcept {
  const L b[5] = {rotate_left<kRhoOffsets[(X + 3 * Y) % 5 + 5 * X]>(in[(X + 3 * Y) % 5 + 5 * X] ^ d[(X + 3 * Y) % 5])...};
  ((out[X + 5 * Y] = b[X] ^ (~b[(X + 1) % 5] & b[(X + 2) % 5])), ...);
}
template <class L, int... Y>
[[gnu::always_inline]] inline void output_planes(L (&out)[25], const L (&in)[25], const L (&d)[5],
                                                 std::integer_sequence<int, Y...>) noexcept {
  (output_plane<L, Y>(out, in, d, std::make_integer_sequence<int, 5>{}), ...);
}

template <class L>
[[gnu::always_inline]] inline void keccak_round(L (&out)[25], const L (&in)[25], std::uint64_t round_constant) noexcept {
  // theta (Algorithm 1)
  L c[5], d[5];
#pragma GCC unroll 5
  for (int x = 0; x < 5; ++x) c[x] = in[x] ^ in[x + 5] ^ in[x + 10] ^ in[x + 15] ^ in[x + 20];
#pragma GCC unroll 5
  for (int x = 0; x < 5; ++x) d[x] = c[(x + 4) % 5] ^ rotate_left<1>(c[(x + 1) % 5]);
  output_planes(out, in, d, std::make_integer_sequence<int, 5>{});
  // iota (Algorithm 6)
  out[0] ^= round_constant;
}

// Two rounds per step, so the state goes back and forth between `a` and a second array.
template <class L>
[[gnu::always_inline]] inline void permute(L (&a)[25]) noexcept {
  L e[25];
  for (int r = 0; r < 24; r += 2) {
    keccak_round(e, a, kRoundConstants[r]);
    keccak_round(a, e, kRoundConstants[r + 1]);
  }
}

[[gnu::always_inline]] inline void permute_x4(KeccakX4State& state) noexcept {
  Lanes4 a[25];
  std::memcpy(a, state.lanes, sizeof a);
  permute(a);
  std::memcpy(state.lanes, a, sizeof a);
}

inline std::uint64_t load_lane(const std::uint8_t* bytes) noexcept {
  std::uint64_t lane;
  std::memcpy(&lane, bytes, sizeof lane);
  return lane;
}

// state ^= bytes at byte `offset` of the state: byte by byte up to a lane boundary, then whole
// lanes, then the rest.
void xor_into(std::uint64_t state[25], std::size_t offset, std::span<const std::uint8_t> bytes) noexcept {
  auto* state_bytes = reinterpret_cast<std::uint8_t*>(state);
  std::size_t i = 0;
  for (; i < bytes.size() && (offset + i) % 8 != 0; ++i) state_bytes[offset + i] ^= bytes[i];
  for (; i + 8 <= bytes.size(); i += 8) state[(offset + i) / 8] ^= load_lane(bytes.data() + i);
  for (; i < bytes.size(); ++i) state_bytes[offset + i] ^= bytes[i];
}

}  // namespace

void keccak_f1600_portable(std::uint64_t state[25]) noexcept {
  std::uint64_t a[25];
  std::memcpy(a, state, sizeof a);
  permute(a);
  std::memcpy(state, a, sizeof a);
}

// Without 256-bit vectors the four-lane code is slower than four single permutations.
void keccak_f1600_x4_portable(KeccakX4State& state) noexcept {
  for (std::size_t n = 0; n < 4; ++n) {
    std::uint64_t a[25];
    for (std::size_t i = 0; i < 25; ++i) a[i] = state.lanes[i][n];
    permute(a);
    for (std::size_t i = 0; i < 25; ++i) state.lanes[i][n] = a[i];
  }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void keccak_f1600_x4_avx2(KeccakX4State& state) noexcept { permute_x4(state); }

// The same code as the portable single permutation; with BMI1 chi's ~b & c is one instruction
// (andn), and with BMI2 rho's rotations leave their input in place (rorx), which saves the
// copies between registers that the two-operand forms need.
__attribute__((target("bmi,bmi2"))) void keccak_f1600_bmi2(std::uint64_t state[25]) noexcept {
  std::uint64_t a[25];
  std::memcpy(a, state, sizeof a);
  permute(a);
  std::memcpy(state, a, sizeof a);
}

bool has_avx2() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
bool has_bmi2() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}
#else
void keccak_f1600_x4_avx2(KeccakX4State& state) noexcept { keccak_f1600_x4_portable(state); }
void keccak_f1600_bmi2(std::uint64_t state[25]) noexcept { keccak_f1600_portable(state); }
bool has_avx2() noexcept { return false; }
bool has_bmi2() noexcept { return false; }
#endif

void keccak_f1600(std::uint64_t state[25]) noexcept {
  static const auto variant = has_bmi2() ? &keccak_f1600_bmi2 : &keccak_f1600_portable;
  variant(state);
}

void keccak_f1600_x4(KeccakX4State& state) noexcept {
  static const auto variant = has_avx2() ? &keccak_f1600_x4_avx2 : &keccak_f1600_x4_portable;
  variant(state);
}

template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input>
KeccakSponge<Rate, Suffix, Input>::~KeccakSponge() {
  // The state of a sponge over secret input is secret too.
  if constexpr (Input == SpongeInput::kSecret)
    wipe_secret(std::span(reinterpret_cast<std::uint8_t*>(state_), sizeof state_));
}

template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input>
void KeccakSponge<Rate, Suffix, Input>::absorb(std::span<const std::uint8_t> bytes) noexcept {
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), Rate - offset_);
    xor_into(state_, offset_, bytes.first(take));
    offset_ += take;
    bytes = bytes.subspan(take);
    if (offset_ == Rate) {
      keccak_f1600(state_);
      offset_ = 0;
    }
  }
}

template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input>
void KeccakSponge<Rate, Suffix, Input>::finish_absorbing() noexcept {
  auto* lanes = reinterpret_cast<std::uint8_t*>(state_);
  lanes[offset_] ^= Suffix;
  lanes[Rate - 1] ^= 0x80;
  keccak_f1600(state_);
  offset_ = 0;
  squeezing_ = true;
}

template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input>
void KeccakSponge<Rate, Suffix, Input>::squeeze(std::span<std::uint8_t> out) noexcept {
  if (!squeezing_) finish_absorbing();
  const auto* lanes = reinterpret_cast<const std::uint8_t*>(state_);
  while (!out.empty()) {
    if (offset_ == Rate) {
      keccak_f1600(state_);
      offset_ = 0;
    }
    const std::size_t take = std::min(out.size(), Rate - offset_);
    std::copy_n(lanes + offset_, take, out.data());
    offset_ += take;
    out = out.subspan(take);
  }
}

template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input>
KeccakSpongeX4<Rate, Suffix, Input>::KeccakSpongeX4(const std::uint8_t* const messages[4], std::size_t length) noexcept {
  // One block holds the message, the suffix and the final padding bit.
  for (std::size_t n = 0; n < 4; ++n) {
    std::uint64_t lanes[Rate / 8] = {};
    xor_into(lanes, 0, std::span(messages[n], length));
    reinterpret_cast<std::uint8_t*>(lanes)[length] ^= Suffix;
    reinterpret_cast<std::uint8_t*>(lanes)[Rate - 1] ^= 0x80;
    for (std::size_t i = 0; i < Rate / 8; ++i) state_.lanes[i][n] = lanes[i];
    if constexpr (Input == SpongeInput::kSecret) wipe_secret(std::span(reinterpret_cast<std::uint8_t*>(lanes), sizeof lanes));
  }
}

template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input>
KeccakSpongeX4<Rate, Suffix, Input>::~KeccakSpongeX4() {
  if constexpr (Input == SpongeInput::kSecret)
    wipe_secret(std::span(reinterpret_cast<std::uint8_t*>(&state_), sizeof state_));
}

template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input>
void KeccakSpongeX4<Rate, Suffix, Input>::squeeze_blocks(std::uint8_t* const out[4]) noexcept {
  keccak_f1600_x4(state_);
  for (std::size_t i = 0; i < Rate / 8; ++i)
    for (std::size_t n = 0; n < 4; ++n) std::memcpy(out[n] + 8 * i, &state_.lanes[i][n], 8);
}

template class KeccakSponge<168, 0x1F>;
template class KeccakSponge<136, 0x1F>;
template class KeccakSponge<136, 0x06>;
template class KeccakSponge<72, 0x06>;
template class KeccakSponge<168, 0x1F, SpongeInput::kPublic>;
template class KeccakSpongeX4<168, 0x1F, SpongeInput::kPublic>;
template class KeccakSpongeX4<136, 0x1F, SpongeInput::kSecret>;

namespace {
template <class Sponge>
void hash_parts(std::span<std::uint8_t> out, std::initializer_list<std::span<const std::uint8_t>> parts) {
  Sponge sponge;
  for (const auto part : parts) sponge.absorb(part);
  sponge.squeeze(out);
}
}  // namespace

void sha3_256(std::span<std::uint8_t, 32> out, std::initializer_list<std::span<const std::uint8_t>> parts) noexcept {
  hash_parts<Sha3_256>(out, parts);
}
void sha3_512(std::span<std::uint8_t, 64> out, std::initializer_list<std::span<const std::uint8_t>> parts) noexcept {
  hash_parts<Sha3_512>(out, parts);
}
void shake256(std::span<std::uint8_t> out, std::initializer_list<std::span<const std::uint8_t>> parts) noexcept {
  hash_parts<Shake256>(out, parts);
}

}  // namespace quorvel::crypto::detail
