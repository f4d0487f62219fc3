/*
 * Checks ChaCha20-Poly1305 sealing and opening against the published RFC 8439 example, then uses
 * that example as the starting point for altered, empty and wrongly sized input. Each test builds
 * its own copy of the vector and takes key and nonce from it as fixed-size views. Sealed data is
 * the ciphertext followed directly by the tag, which the offsets in the tests rely on.
 */
#include "crypto/aead.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::crypto {
namespace {

using testing::Bytes;
using testing::byte_run;
using testing::bytes_of;
using testing::from_hex;
using testing::to_hex;

// RFC 8439, section 2.8.2.
struct Rfc8439 {
  // Both ends are included: 0x80 to 0x9f makes the 32 bytes of the key.
  Bytes key = byte_run(0x80, 0x9f);
  Bytes nonce = from_hex("070000004041424344454647");
  Bytes aad = from_hex("50515253c0c1c2c3c4c5c6c7");
  Bytes plaintext = bytes_of(
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would be "
      "it.");
  // 114 bytes of ciphertext, as long as the plaintext, then the 16-byte tag on the last line.
  std::string sealed_hex =
      "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b1a71de0a9e060b29"
      "05d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc3ff4def08e4b7a9de576d26586cec64b"
      "6116"
      "1ae10b594f09e26a7e902ecbd0600691";

  // first() needs a vector of at least that length.
  AeadKey k() const { return std::span(key).first<kAeadKeySize>(); }
  AeadNonce n() const { return std::span(nonce).first<kAeadNonceSize>(); }
};

// Opening starts from the published bytes, not from the result just sealed, so an error shared by
// both directions cannot cancel out.
TEST(ChaCha20Poly1305, Rfc8439Vector) {
  const Rfc8439 v;
  auto sealed = chacha20poly1305_seal(v.k(), v.n(), v.plaintext, v.aad);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(to_hex(*sealed), v.sealed_hex);
  auto opened = chacha20poly1305_open(v.k(), v.n(), from_hex(v.sealed_hex), v.aad);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, v.plaintext);
}

TEST(ChaCha20Poly1305, RefusesAnythingAltered) {
  const Rfc8439 v;
  const Bytes sealed = from_hex(v.sealed_hex);
  struct Case {
    const char* name;
    Bytes key, nonce, sealed, aad;
  };
  // Works on a copy, leaving the vector intact for the other cases.
  auto flipped = [](Bytes b, std::size_t i) {
    b.at(i) ^= 0x01;
    return b;
  };
  // With 114 bytes of plaintext, index 113 is the last ciphertext byte and index 129 the last tag
  // byte.
  const Case cases[] = {
      {"first ciphertext byte", v.key, v.nonce, flipped(sealed, 0), v.aad},
      {"last ciphertext byte", v.key, v.nonce, flipped(sealed, v.plaintext.size() - 1), v.aad},
      {"tag", v.key, v.nonce, flipped(sealed, sealed.size() - 1), v.aad},
      {"associated data", v.key, v.nonce, sealed, flipped(v.aad, 4)},
      {"no associated data", v.key, v.nonce, sealed, {}},
      {"nonce", v.key, flipped(v.nonce, 11), sealed, v.aad},
      {"key", flipped(v.key, 0), v.nonce, sealed, v.aad},
      {"tag cut off", v.key, v.nonce, Bytes(sealed.begin(), sealed.end() - 1), v.aad},
      {"shorter than a tag", v.key, v.nonce, Bytes(sealed.end() - 15, sealed.end()), v.aad},
      {"empty", v.key, v.nonce, {}, v.aad},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(chacha20poly1305_open(std::span(c.key).first<kAeadKeySize>(), std::span(c.nonce).first<kAeadNonceSize>(),
                                       c.sealed, c.aad))
        << c.name;
  }
}

// The associated data is still authenticated. Success and emptiness are checked separately, since
// an empty result is not a failure.
TEST(ChaCha20Poly1305, EmptyPlaintextIsJustTheTag) {
  const Rfc8439 v;
  auto sealed = chacha20poly1305_seal(v.k(), v.n(), {}, v.aad);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), kAeadTagSize);
  auto opened = chacha20poly1305_open(v.k(), v.n(), *sealed, v.aad);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->empty());
}

// The buffer is one byte short: 129 instead of 130.
TEST(ChaCha20Poly1305, SealIntoRefusesAWrongOutputSize) {
  const Rfc8439 v;
  Bytes out(v.plaintext.size() + kAeadTagSize - 1);
  EXPECT_FALSE(chacha20poly1305_seal_into(v.k(), v.n(), v.plaintext, v.aad, out));
}

}  // namespace
}  // namespace quorvel::crypto
