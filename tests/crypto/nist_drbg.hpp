#pragma once
// The AES-256-CTR DRBG that NIST's known-answer tests draw their randomness from (rng.c of the
// submission packages, after SP 800-90A without derivation function or reseeding).

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace quorvel::crypto::testing {

class NistDrbg {
 public:
  explicit NistDrbg(std::span<const std::uint8_t, 48> entropy) { update(entropy); }

  // One call of randombytes(): the state is updated after every call, so two calls of 32 bytes
  // differ from one call of 64.
  void generate(std::span<std::uint8_t> out) {
    while (!out.empty()) {
      increment_counter();
      std::uint8_t block[16];
      encrypt_block(counter_, block);
      const std::size_t take = out.size() < 16 ? out.size() : 16;
      std::copy_n(block, take, out.begin());
      out = out.subspan(take);
    }
    update({});
  }

 private:
  void increment_counter() {
    for (int i = 15; i >= 0; --i)
      if (++counter_[static_cast<std::size_t>(i)] != 0) break;
  }

  void encrypt_block(const std::array<std::uint8_t, 16>& in, std::uint8_t* out) const {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    const bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key_.data(), nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                    EVP_EncryptUpdate(ctx, out, &length, in.data(), 16) == 1 && length == 16;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) throw std::runtime_error("AES-256-ECB failed");
  }

  // AES256_CTR_DRBG_Update with optional provided data of 48 bytes.
  void update(std::span<const std::uint8_t> provided) {
    std::uint8_t temp[48];
    for (int i = 0; i < 3; ++i) {
      increment_counter();
      encrypt_block(counter_, temp + 16 * i);
    }
    for (std::size_t i = 0; i < provided.size(); ++i) temp[i] ^= provided[i];
    std::copy_n(temp, 32, key_.begin());
    std::copy_n(temp + 32, 16, counter_.begin());
  }

  std::array<std::uint8_t, 32> key_{};
  std::array<std::uint8_t, 16> counter_{};
};

}  // namespace quorvel::crypto::testing
