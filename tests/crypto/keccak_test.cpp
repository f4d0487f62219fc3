#include "crypto/detail/keccak.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>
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

}  // namespace
}  // namespace quorvel::crypto::detail
