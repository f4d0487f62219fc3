#include "crypto/detail/keccak.hpp"

#include "crypto/secret_bytes.hpp"

#include <algorithm>
#include <bit>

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

}  // namespace

// Lanes are indexed x + 5y. Every loop below is unrolled, so all indices are constants and the
// lanes stay in registers; writing pi into a second array keeps the steps independent.
void keccak_f1600(std::uint64_t a[25]) noexcept {
  for (int round = 0; round < 24; ++round) {
    // theta (Algorithm 1)
    std::uint64_t c[5], d[5];
#pragma GCC unroll 5
    for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
#pragma GCC unroll 5
    for (int x = 0; x < 5; ++x) d[x] = c[(x + 4) % 5] ^ std::rotl(c[(x + 1) % 5], 1);
    // rho and pi (Algorithms 2 and 3): lane (x, y) moves to (y, 2x + 3y).
    std::uint64_t b[25];
#pragma GCC unroll 5
    for (int y = 0; y < 5; ++y) {
#pragma GCC unroll 5
      for (int x = 0; x < 5; ++x) b[y + 5 * ((2 * x + 3 * y) % 5)] = std::rotl(a[x + 5 * y] ^ d[x], kRhoOffsets[x + 5 * y]);
    }
    // chi (Algorithm 4)
#pragma GCC unroll 5
    for (int y = 0; y < 25; y += 5) {
#pragma GCC unroll 5
      for (int x = 0; x < 5; ++x) a[y + x] = b[y + x] ^ (~b[y + (x + 1) % 5] & b[y + (x + 2) % 5]);
    }
    // iota (Algorithm 6)
    a[0] ^= kRoundConstants[round];
  }
}

template <std::size_t Rate, std::uint8_t Suffix>
KeccakSponge<Rate, Suffix>::~KeccakSponge() {
  // The state of a sponge over secret input is secret too.
  wipe_secret(std::span(reinterpret_cast<std::uint8_t*>(state_), sizeof state_));
}

template <std::size_t Rate, std::uint8_t Suffix>
void KeccakSponge<Rate, Suffix>::absorb(std::span<const std::uint8_t> bytes) noexcept {
  auto* lanes = reinterpret_cast<std::uint8_t*>(state_);
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), Rate - offset_);
    for (std::size_t i = 0; i < take; ++i) lanes[offset_ + i] ^= bytes[i];
    offset_ += take;
    bytes = bytes.subspan(take);
    if (offset_ == Rate) {
      keccak_f1600(state_);
      offset_ = 0;
    }
  }
}

template <std::size_t Rate, std::uint8_t Suffix>
void KeccakSponge<Rate, Suffix>::finish_absorbing() noexcept {
  auto* lanes = reinterpret_cast<std::uint8_t*>(state_);
  lanes[offset_] ^= Suffix;
  lanes[Rate - 1] ^= 0x80;
  keccak_f1600(state_);
  offset_ = 0;
  squeezing_ = true;
}

template <std::size_t Rate, std::uint8_t Suffix>
void KeccakSponge<Rate, Suffix>::squeeze(std::span<std::uint8_t> out) noexcept {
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

template class KeccakSponge<168, 0x1F>;
template class KeccakSponge<136, 0x1F>;
template class KeccakSponge<136, 0x06>;
template class KeccakSponge<72, 0x06>;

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
