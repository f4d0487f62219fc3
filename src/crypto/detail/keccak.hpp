#pragma once
// The Keccak sponge of FIPS 202 with the SHA-3 and SHAKE functions that the lattice KEMs use.
//
// OpenSSL 3.0 offers SHA-3 and SHAKE too, but it cannot squeeze a XOF incrementally (a second
// finalisation silently gives wrong bytes), and every EVP context is a heap allocation. The KEMs
// hash a few dozen short inputs per operation and sample by squeezing block after block, so they
// use this small sponge, which lives on the stack. The tests check it against OpenSSL.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvel::crypto::detail {

// Keccak-p[1600, 24], FIPS 202 section 3.3. It uses the BMI1 and BMI2 instructions where the
// processor has them (checked once at run time).
void keccak_f1600(std::uint64_t state[25]) noexcept;
// The two variants behind it, for the tests; the BMI2 one only where `has_bmi2()`.
void keccak_f1600_portable(std::uint64_t state[25]) noexcept;
void keccak_f1600_bmi2(std::uint64_t state[25]) noexcept;
bool has_bmi2() noexcept;

// Four independent Keccak states side by side: lane i of state n is lanes[i][n], so that one
// vector operation works on the same lane of all four.
struct KeccakX4State {
  alignas(32) std::uint64_t lanes[25][4];
};

// Keccak-p[1600, 24] on all four states. It uses AVX2 where the processor has it (checked once
// at run time) and otherwise permutes the states one after the other.
void keccak_f1600_x4(KeccakX4State& state) noexcept;
// The two variants behind it, for the tests; the AVX2 one only where `has_avx2()`.
void keccak_f1600_x4_portable(KeccakX4State& state) noexcept;
void keccak_f1600_x4_avx2(KeccakX4State& state) noexcept;
bool has_avx2() noexcept;

// Whether a sponge may hold secret input. Only then is its state wiped when it goes away.
enum class SpongeInput { kSecret, kPublic };

// A sponge with `rate` bytes per block and the domain-separation suffix of FIPS 202 section 6
// (0x06 for SHA3, 0x1F for SHAKE), including the first bit of the pad10*1 padding.
template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input = SpongeInput::kSecret>
class KeccakSponge {
 public:
  static constexpr std::size_t kRate = Rate;
  static_assert(Rate % 8 == 0 && Rate < 200);

  KeccakSponge() = default;
  KeccakSponge(const KeccakSponge&) = default;
  KeccakSponge& operator=(const KeccakSponge&) = default;
  ~KeccakSponge();

  // Absorbing is only allowed before the first squeeze.
  void absorb(std::span<const std::uint8_t> bytes) noexcept;
  // Any number of bytes, in as many calls as wanted.
  void squeeze(std::span<std::uint8_t> out) noexcept;

 private:
  void finish_absorbing() noexcept;

  std::uint64_t state_[25] = {};
  std::size_t offset_ = 0;  // position in the current block, absorbing or squeezing
  bool squeezing_ = false;
};

using Shake128 = KeccakSponge<168, 0x1F>;
using Shake256 = KeccakSponge<136, 0x1F>;
using Sha3_256 = KeccakSponge<136, 0x06>;
using Sha3_512 = KeccakSponge<72, 0x06>;
using PublicShake128 = KeccakSponge<168, 0x1F, SpongeInput::kPublic>;

extern template class KeccakSponge<168, 0x1F>;
extern template class KeccakSponge<136, 0x1F>;
extern template class KeccakSponge<136, 0x06>;
extern template class KeccakSponge<72, 0x06>;
extern template class KeccakSponge<168, 0x1F, SpongeInput::kPublic>;

// Four sponges that absorb one message each, all of one length and shorter than a block (a
// seed with an index or two), and then squeeze block by block in step.
template <std::size_t Rate, std::uint8_t Suffix, SpongeInput Input>
class KeccakSpongeX4 {
 public:
  static constexpr std::size_t kRate = Rate;
  static_assert(Rate % 8 == 0 && Rate < 200);

  KeccakSpongeX4(const std::uint8_t* const messages[4], std::size_t length) noexcept;
  KeccakSpongeX4(const KeccakSpongeX4&) = delete;
  KeccakSpongeX4& operator=(const KeccakSpongeX4&) = delete;
  ~KeccakSpongeX4();

  // Writes the next `Rate` bytes of stream n to out[n].
  void squeeze_blocks(std::uint8_t* const out[4]) noexcept;

 private:
  KeccakX4State state_ = {};
};

// The matrix expansion reads SHAKE128 of the public seed; the noise comes from SHAKE256 of a
// secret one.
using PublicShake128X4 = KeccakSpongeX4<168, 0x1F, SpongeInput::kPublic>;
using Shake256X4 = KeccakSpongeX4<136, 0x1F, SpongeInput::kSecret>;

extern template class KeccakSpongeX4<168, 0x1F, SpongeInput::kPublic>;
extern template class KeccakSpongeX4<136, 0x1F, SpongeInput::kSecret>;

// One-shot helpers over the concatenation of the given parts.
void sha3_256(std::span<std::uint8_t, 32> out, std::initializer_list<std::span<const std::uint8_t>> parts) noexcept;
void sha3_512(std::span<std::uint8_t, 64> out, std::initializer_list<std::span<const std::uint8_t>> parts) noexcept;
void shake256(std::span<std::uint8_t> out, std::initializer_list<std::span<const std::uint8_t>> parts) noexcept;

}  // namespace quorvel::crypto::detail
