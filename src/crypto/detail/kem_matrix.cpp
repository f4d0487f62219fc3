#include "crypto/detail/kem_poly.hpp"

#include "crypto/detail/keccak.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The expansion of the public matrix (Algorithm 7, SampleNTT): rejection sampling of 12-bit
// candidates from SHAKE128 streams, four streams per four-way permutation.
namespace quorvel::crypto::detail {
namespace {

inline std::uint64_t load_le64(const std::uint8_t* bytes) noexcept {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The 12-bit candidates of one block of the SampleNTT stream, appended at buffer[count]: every
// candidate is stored, and the count advances past those below q, so there is no branch per
// candidate. Blocks are read from buffers with kBlockSlack bytes to spare after them. With
// count < 256 on entry the buffer needs 256 + 112 entries, and the AVX2 variant, which stores
// eight at a time, eight more.
constexpr std::size_t kCandidatesPerBlock = PublicShake128::kRate / 3 * 2;
constexpr std::size_t kBlockSlack = 8;
using CandidateBuffer = std::uint16_t[kDegree + kCandidatesPerBlock + 8];

// Six bytes, four candidates, from one 64-bit read.
inline std::size_t append_four_candidates(CandidateBuffer& buffer, std::size_t count, std::uint64_t bits) noexcept {
  for (int i = 0; i < 4; ++i) {
    const auto candidate = static_cast<std::uint16_t>((bits >> (12 * i)) & 0xFFF);
    buffer[count] = candidate;
    count += candidate < kPrime;
  }
  return count;
}
std::size_t append_candidates_portable(CandidateBuffer& buffer, std::size_t count, const std::uint8_t* block) noexcept {
  static_assert(PublicShake128::kRate % 6 == 0 && kBlockSlack >= 2);
  for (std::size_t offset = 0; offset < PublicShake128::kRate; offset += 6)
    count = append_four_candidates(buffer, count, load_le64(block + offset));
  return count;
}

#if defined(__x86_64__)
// For each 8-bit mask of accepted candidates, the byte shuffle that moves those candidates
// (16 bits each) to the front in order.
constexpr auto kCompactions = [] {
  std::array<std::array<std::uint8_t, 16>, 256> table{};
  for (std::size_t mask = 0; mask < 256; ++mask) {
    std::size_t out = 0;
    for (std::uint8_t lane = 0; lane < 8; ++lane) {
      if ((mask >> lane) & 1u) {
        table[mask][2 * out] = static_cast<std::uint8_t>(2 * lane);
        table[mask][2 * out + 1] = static_cast<std::uint8_t>(2 * lane + 1);
        ++out;
      }
    }
    for (; out < 8; ++out) table[mask][2 * out] = table[mask][2 * out + 1] = 0x80;
  }
  return table;
}();

// Sixteen candidates from 24 bytes, given as their 64-bit words 0, 1 | 1, 2 (bytes 0..15 in the low
// half, 8..23 in the high half): in each half one shuffle puts the two bytes that hold a candidate
// into its 16-bit lane; even lanes keep their low 12 bits, odd lanes drop their low 4. The
// comparison with q gives a mask per half that picks its compaction.
[[gnu::target("avx2,popcnt"), gnu::always_inline]] inline std::size_t append_sixteen_candidates(
    CandidateBuffer& buffer, std::size_t count, __m256i bytes) noexcept {
  const __m256i spread = _mm256_setr_epi8(0, 1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11,
                                          4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14, 14, 15);
  const __m256i lanes = _mm256_shuffle_epi8(bytes, spread);
  const __m256i candidates =
      _mm256_blend_epi16(_mm256_and_si256(lanes, _mm256_set1_epi16(0x0FFF)), _mm256_srli_epi16(lanes, 4), 0xAA);
  const __m256i accepted = _mm256_cmpgt_epi16(_mm256_set1_epi16(kPrime), candidates);
  const auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(accepted, accepted)));
  const std::uint32_t low_mask = bits & 0xFF, high_mask = (bits >> 16) & 0xFF;
  const __m128i low = _mm256_castsi256_si128(candidates), high = _mm256_extracti128_si256(candidates, 1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + count),
                   _mm_shuffle_epi8(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCompactions[low_mask].data()))));
  count += static_cast<std::size_t>(__builtin_popcount(low_mask));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + count),
                   _mm_shuffle_epi8(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCompactions[high_mask].data()))));
  return count + static_cast<std::size_t>(__builtin_popcount(high_mask));
}

[[gnu::target("avx2,popcnt")]] std::size_t append_candidates_avx2(CandidateBuffer& buffer, std::size_t count,
                                                                  const std::uint8_t* block) noexcept {
  static_assert(PublicShake128::kRate % 24 == 0 && kBlockSlack >= 8);
  for (std::size_t offset = 0; offset < PublicShake128::kRate; offset += 24) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + offset));
    count = append_sixteen_candidates(buffer, count, _mm256_permute4x64_epi64(bytes, 0x94));
  }
  return count;
}

// The four-way variant reads the blocks straight from the sponge's state, where 24 bytes of a
// stream are three lanes, so that no block is copied out and read back at once. The words
// 0, 1 | 1, 2 of all four streams come from lanes 3g, 3g + 1 and 3g + 2 in four unpacks and four
// 128-bit permutes. Only the streams marked in `wanted` are read.
[[gnu::target("avx2,popcnt")]] void append_candidates_x4_avx2(CandidateBuffer (&buffers)[4], std::size_t (&filled)[4],
                                                              const bool (&wanted)[4], const KeccakX4State& state) noexcept {
  static_assert(PublicShake128X4::kRate % 24 == 0);
  for (std::size_t lane = 0; lane < PublicShake128X4::kRate / 8; lane += 3) {
    const __m256i w0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(state.lanes[lane]));
    const __m256i w1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(state.lanes[lane + 1]));
    const __m256i w2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(state.lanes[lane + 2]));
    const __m256i even01 = _mm256_unpacklo_epi64(w0, w1), odd01 = _mm256_unpackhi_epi64(w0, w1);
    const __m256i even12 = _mm256_unpacklo_epi64(w1, w2), odd12 = _mm256_unpackhi_epi64(w1, w2);
    const __m256i streams[4] = {_mm256_permute2x128_si256(even01, even12, 0x20), _mm256_permute2x128_si256(odd01, odd12, 0x20),
                                _mm256_permute2x128_si256(even01, even12, 0x31), _mm256_permute2x128_si256(odd01, odd12, 0x31)};
    for (std::size_t n = 0; n < 4; ++n)
      if (wanted[n]) filled[n] = append_sixteen_candidates(buffers[n], filled[n], streams[n]);
  }
}

// The jobs of sample_matrix_vartime in the four places of one four-way state. A place holds a
// matrix entry (its seed absorbed, squeezing block after block) or the digest's sponge (absorbing
// one block of its input per permutation), or nothing.
class MatrixSampler {
 public:
  MatrixSampler(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                std::span<const std::array<std::uint8_t, 2>> indices, const PublicDigest* digest) noexcept
      : out_(out), rho_(rho), indices_(indices), digest_(digest) {}

  [[gnu::target("avx2,popcnt")]] void run() noexcept {
    if (digest_ != nullptr) place_digest(0);
    for (std::size_t n = 0; n < 4; ++n)
      if (job_[n] == kIdle) take_next_entry(n);
    while (busy()) {
      // One job left: the single permutation is cheaper than the four-way one.
      if (const std::size_t n = only_busy_place(); n < 4) {
        finish_alone(n);
        break;
      }
      if (digest_place_ < 4 && job_[digest_place_] == kDigest) absorb_digest_block(state_.lanes, digest_place_);
      keccak_f1600_x4(state_);
      bool wanted[4];
      for (std::size_t n = 0; n < 4; ++n) wanted[n] = job_[n] >= 0;
      append_candidates_x4_avx2(buffers_, filled_, wanted, state_);
      for (std::size_t n = 0; n < 4; ++n) {
        if (job_[n] >= 0 && filled_[n] >= kDegree) {
          std::copy_n(buffers_[n], kDegree, out_[static_cast<std::size_t>(job_[n])]->c);
          take_next_entry(n);
        } else if (job_[n] == kDigest && digest_absorbed_ > digest_->input.size()) {
          for (std::size_t i = 0; i < 4; ++i) std::memcpy(digest_->out.data() + 8 * i, &state_.lanes[i][n], 8);
          take_next_entry(n);
        }
      }
    }
  }

  // Place n's job to its end in a state of its own.
  [[gnu::target("avx2,popcnt")]] void finish_alone(std::size_t n) noexcept {
    std::uint64_t lanes[25][1];
    for (std::size_t i = 0; i < 25; ++i) lanes[i][0] = state_.lanes[i][n];
    if (job_[n] == kDigest) {
      do {
        absorb_digest_block(lanes, 0);
        keccak_f1600(&lanes[0][0]);
      } while (digest_absorbed_ <= digest_->input.size());
      std::memcpy(digest_->out.data(), lanes, digest_->out.size());
    } else {
      std::uint8_t block[PublicShake128::kRate + kBlockSlack] = {};
      while (filled_[n] < kDegree) {
        keccak_f1600(&lanes[0][0]);
        std::memcpy(block, lanes, PublicShake128::kRate);
        filled_[n] = append_candidates_avx2(buffers_[n], filled_[n], block);
      }
      std::copy_n(buffers_[n], kDegree, out_[static_cast<std::size_t>(job_[n])]->c);
    }
    job_[n] = kIdle;
  }

 private:
  static constexpr int kIdle = -1, kDigest = -2;
  static constexpr std::size_t kDigestRate = 136;  // SHA3-256

  bool busy() const noexcept {
    for (const int job : job_)
      if (job != kIdle) return true;
    return false;
  }
  // The one place with a job when there is exactly one, else 4.
  std::size_t only_busy_place() const noexcept {
    std::size_t place = 4, count = 0;
    for (std::size_t n = 0; n < 4; ++n)
      if (job_[n] != kIdle) place = n, ++count;
    return count == 1 && next_entry_ == out_.size() ? place : 4;
  }

  void clear_place(std::size_t n) noexcept {
    for (auto& lane : state_.lanes) lane[n] = 0;
  }

  // SHAKE128(rho || j || i) in one block: the seed, the suffix 0x1F and the final padding bit.
  void take_next_entry(std::size_t n) noexcept {
    filled_[n] = 0;
    if (next_entry_ == out_.size()) {
      job_[n] = kIdle;
      return;
    }
    clear_place(n);
    std::uint8_t block[PublicShake128::kRate] = {};
    std::copy(rho_.begin(), rho_.end(), block);
    std::copy_n(indices_[next_entry_].data(), 2, block + 32);
    block[34] = 0x1F;
    block[PublicShake128::kRate - 1] |= 0x80;
    for (std::size_t i = 0; i < PublicShake128::kRate / 8; ++i) state_.lanes[i][n] = load_le64(block + 8 * i);
    job_[n] = static_cast<int>(next_entry_++);
  }

  void place_digest(std::size_t n) noexcept {
    clear_place(n);
    job_[n] = kDigest;
    digest_place_ = n;
    digest_absorbed_ = 0;
  }

  // The next block of the input, or the last one, padded with the suffix 0x06 and the final bit.
  // Past the end of the input digest_absorbed_ counts one more, so that it marks the digest done.
  template <std::size_t Places>
  void absorb_digest_block(std::uint64_t (&lanes)[25][Places], std::size_t place) noexcept {
    const auto input = digest_->input;
    std::uint8_t block[kDigestRate] = {};
    const std::size_t take = std::min(kDigestRate, input.size() - digest_absorbed_);
    std::copy_n(input.data() + digest_absorbed_, take, block);
    if (take < kDigestRate) {
      block[take] = 0x06;
      block[kDigestRate - 1] |= 0x80;
    }
    digest_absorbed_ += take < kDigestRate ? take + 1 : take;
    for (std::size_t i = 0; i < kDigestRate / 8; ++i) lanes[i][place] ^= load_le64(block + 8 * i);
  }

  std::span<Scalar* const> out_;
  std::span<const std::uint8_t, 32> rho_;
  std::span<const std::array<std::uint8_t, 2>> indices_;
  const PublicDigest* digest_;
  KeccakX4State state_ = {};
  int job_[4] = {kIdle, kIdle, kIdle, kIdle};
  std::size_t next_entry_ = 0;
  std::size_t digest_place_ = 4;
  std::size_t digest_absorbed_ = 0;
  CandidateBuffer buffers_[4];
  std::size_t filled_[4] = {};
};
#else
std::size_t append_candidates_avx2(CandidateBuffer& buffer, std::size_t count, const std::uint8_t* block) noexcept {
  return append_candidates_portable(buffer, count, block);
}
#endif

// One to four entries: one goes through a single sponge; two to four share one four-way sponge,
// the unused streams repeating the first.
void sample_ntt_portable(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                         std::span<const std::array<std::uint8_t, 2>> indices) noexcept {
  const std::size_t count = out.size();
  CandidateBuffer buffers[4];
  std::size_t filled[4] = {};
  if (count == 1) {
    PublicShake128 xof;
    xof.absorb(rho);
    xof.absorb(indices[0]);
    std::uint8_t block[PublicShake128::kRate + kBlockSlack] = {};
    while (filled[0] < kDegree) {
      xof.squeeze(std::span(block, PublicShake128::kRate));
      filled[0] = append_candidates_portable(buffers[0], filled[0], block);
    }
  } else {
    std::uint8_t inputs[4][34];
    const std::uint8_t* messages[4];
    for (std::size_t n = 0; n < 4; ++n) {
      std::copy(rho.begin(), rho.end(), inputs[n]);
      std::copy_n(indices[n < count ? n : 0].data(), 2, inputs[n] + 32);
      messages[n] = inputs[n];
    }
    PublicShake128X4 xof(messages, sizeof inputs[0]);
    std::uint8_t blocks[4][PublicShake128X4::kRate + kBlockSlack] = {};
    std::uint8_t* const block_pointers[4] = {blocks[0], blocks[1], blocks[2], blocks[3]};
    bool done = false;
    while (!done) {
      xof.squeeze_blocks(block_pointers);
      done = true;
      for (std::size_t n = 0; n < count; ++n) {
        if (filled[n] < kDegree) filled[n] = append_candidates_portable(buffers[n], filled[n], blocks[n]);
        done &= filled[n] >= kDegree;
      }
    }
  }
  for (std::size_t n = 0; n < count; ++n) std::copy_n(buffers[n], kDegree, out[n]->c);
}

}  // namespace

void sample_matrix_vartime_portable(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                                    std::span<const std::array<std::uint8_t, 2>> indices,
                                    const PublicDigest* digest) noexcept {
  if (digest != nullptr) sha3_256(digest->out, {digest->input});
  for (std::size_t first = 0; first < out.size(); first += 4) {
    const std::size_t count = std::min<std::size_t>(4, out.size() - first);
    sample_ntt_portable(out.subspan(first, count), rho, indices.subspan(first, count));
  }
}

#if defined(__x86_64__)
void sample_matrix_vartime_avx2(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                                std::span<const std::array<std::uint8_t, 2>> indices,
                                const PublicDigest* digest) noexcept {
  MatrixSampler(out, rho, indices, digest).run();
}
#else
void sample_matrix_vartime_avx2(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                                std::span<const std::array<std::uint8_t, 2>> indices,
                                const PublicDigest* digest) noexcept {
  sample_matrix_vartime_portable(out, rho, indices, digest);
}
#endif

void sample_matrix_vartime(std::span<Scalar* const> out, std::span<const std::uint8_t, 32> rho,
                           std::span<const std::array<std::uint8_t, 2>> indices, const PublicDigest* digest) noexcept {
  static const auto variant = has_avx2() ? &sample_matrix_vartime_avx2 : &sample_matrix_vartime_portable;
  variant(out, rho, indices, digest);
}

}  // namespace quorvel::crypto::detail
