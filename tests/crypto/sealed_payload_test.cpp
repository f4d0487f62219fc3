/*
 * Checks sealing and opening of payloads under a 32-byte device key, where a payload is the Base64
 * text of the nonce followed by the sealed bytes. Stored vectors pin the format against another
 * implementation, and payloads sealed on the spot go through size, freshness, key length,
 * encoding, tampering and UTF-8 checks. Opening is tried both as bytes and as text, and a failure
 * shows as an empty optional.
 */
#include "crypto/sealed_payload.hpp"

#include "crypto/aead.hpp"
#include "crypto/base64.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel::crypto {
namespace {

using testing::Bytes;
using testing::bytes_of;
using testing::from_hex;

const Bytes kKey = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// Narrows a key to the fixed-extent view passed to open_text_with_kdev. The key must hold at least
// kDeviceKeySize bytes and outlive the returned view.
std::span<const std::uint8_t, kDeviceKeySize> fixed(const Bytes& key) { return std::span(key).first<kDeviceKeySize>(); }

struct NodeVector {
  Bytes key, plaintext;
  std::string payload;
};

std::vector<NodeVector> node_vectors() {
  std::vector<NodeVector> out;
  for (const auto& line : testing::vector_lines("sealed_payload.txt")) {
    const auto f = testing::fields(line);
    // Fields are split at blanks, so an empty plaintext cannot be an empty field and is written as
    // "-". A line with fewer than three fields makes at() throw.
    out.push_back({from_hex(f.at(0)), f.at(1) == "-" ? Bytes{} : from_hex(f.at(1)), f.at(2)});
  }
  return out;
}

// Payloads sealed by Node's ChaCha20-Poly1305 open here, and sealing the same plaintext with the
// same nonce gives the same bytes.
TEST(SealedPayload, AgreesWithNodeCrypto) {
  const auto vectors = node_vectors();
  ASSERT_FALSE(vectors.empty());
  for (const auto& v : vectors) {
    auto opened = open_with_kdev(v.key, v.payload);
    ASSERT_TRUE(opened) << v.payload;
    EXPECT_EQ(*opened, v.plaintext);

    const Bytes decoded = *base64_decode(v.payload);
    Bytes resealed(decoded.begin(), decoded.begin() + kAeadNonceSize);
    // The nonce is copied from the payload, and resize makes zeroed room behind it for the sealing
    // call to fill; for an empty plaintext that is 28 - 12 = 16 bytes.
    resealed.resize(decoded.size());
    ASSERT_TRUE(chacha20poly1305_seal_into(std::span(v.key).first<kAeadKeySize>(),
                                           std::span(decoded).first<kAeadNonceSize>(), v.plaintext, {},
                                           std::span(resealed).subspan(kAeadNonceSize)));
    EXPECT_EQ(base64_encode(resealed), v.payload);
  }
}

TEST(SealedPayload, EmptyPlaintextGivesTheSmallestPayload) {
  auto sealed = seal_with_kdev(kKey, {});
  ASSERT_TRUE(sealed);
  // 28 bytes of overhead make nine full groups of three and one byte left over, so ten groups of 4
  // characters.
  EXPECT_EQ(sealed->size(), 40u);
  EXPECT_EQ(base64_decode(*sealed)->size(), kSealedOverhead);
  auto opened = open_with_kdev(kKey, *sealed);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->empty());
  // An optional compares equal to "" only when it holds a value, so this tells empty text from a
  // failed open.
  EXPECT_EQ(open_text_with_kdev(fixed(kKey), *sealed), "");
}

TEST(SealedPayload, EverySealIsFresh) {
  const Bytes plaintext = bytes_of(R"({"action":"user_lock","user":"mk"})");
  auto first = seal_with_kdev(kKey, plaintext);
  auto second = seal_with_kdev(kKey, plaintext);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_NE(first->substr(0, 16), second->substr(0, 16));  // the nonces differ
  EXPECT_EQ(base64_decode(*first)->size(), plaintext.size() + kSealedOverhead);
  EXPECT_EQ(open_with_kdev(kKey, *first), plaintext);
  EXPECT_EQ(open_text_with_kdev(fixed(kKey), *second), std::string(plaintext.begin(), plaintext.end()));
}

TEST(SealedPayload, KeyMustBeExactly32Bytes) {
  const std::string payload = *seal_with_kdev(kKey, bytes_of("x"));
  for (const std::size_t size : {0u, 31u, 33u}) {
    const Bytes key(size, 7);
    EXPECT_FALSE(seal_with_kdev(key, bytes_of("x"))) << size;
    EXPECT_FALSE(open_with_kdev(key, payload)) << size;
  }
}

TEST(SealedPayload, RefusesPayloadsThatAreNotCanonicalOrNotAuthentic) {
  // 28 + 5 bytes: a multiple of three, so the plain payload has no padding; the 4-byte one has.
  const std::string payload = *seal_with_kdev(kKey, bytes_of("hello"));
  const std::string padded = *seal_with_kdev(kKey, bytes_of("four"));
  ASSERT_EQ(padded.back(), '=');
  // 28 + 4 = 32 bytes leave two over after ten groups of three, which gives exactly one "="; the
  // trailing-bits case below relies on the character before it being data.
  ASSERT_NE(padded[padded.size() - 2], '=');
  const auto vectors = node_vectors();
  // A fresh payload has a random nonce and may contain neither character, so the text comes from
  // the stored vectors.
  const auto with_plus_or_slash = std::find_if(vectors.begin(), vectors.end(), [](const NodeVector& v) {
    return v.payload.find_first_of("+/") != std::string::npos;
  });
  ASSERT_NE(with_plus_or_slash, vectors.end());
  std::string url_alphabet = with_plus_or_slash->payload;
  std::replace(url_alphabet.begin(), url_alphabet.end(), '+', '-');
  std::replace(url_alphabet.begin(), url_alphabet.end(), '/', '_');

  // The character before a single "=" carries two bits that padding leaves over; setting one
  // keeps the bytes a lenient decoder would give the same.
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string trailing_bits = padded;
  char& last = trailing_bits[trailing_bits.size() - 2];
  // The encoder leaves the two spare bits zero, so the index is a multiple of four and setting bit
  // 0 changes it: "E" (4) becomes "F" (5).
  last = kAlphabet[kAlphabet.find(last) | 1];

  const Bytes short_payload(27, 0);
  const std::pair<std::string, std::string> cases[] = {
      {"unpadded", padded.substr(0, padded.size() - 1)},
      {"URL-safe alphabet", url_alphabet},
      {"non-zero trailing bits", trailing_bits},
      {"line break", payload + "\n"},
      {"blank inside", payload.substr(0, 8) + " " + payload.substr(8, payload.size() - 12)},
      {"27 bytes", base64_encode(short_payload)},
      {"empty", ""},
      {"not Base64", "kein Base64!"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_FALSE(open_with_kdev(kKey, text)) << name;
    EXPECT_FALSE(open_text_with_kdev(fixed(kKey), text)) << name;
  }
}

TEST(SealedPayload, AnyFlippedBitOrOtherKeyFails) {
  const std::string payload = *seal_with_kdev(kKey, bytes_of("state"));
  const Bytes bytes = *base64_decode(payload);
  // Walks all 33 bytes, so 264 bits, and thereby nonce, ciphertext and tag alike; bit 13, for
  // example, is mask 0x20 in byte 1.
  for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
    Bytes altered = bytes;
    altered[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    const std::string text = base64_encode(altered);
    EXPECT_FALSE(open_with_kdev(kKey, text)) << "bit " << bit;
    EXPECT_FALSE(open_text_with_kdev(fixed(kKey), text)) << "bit " << bit;
  }
  Bytes other_key = kKey;
  other_key[31] ^= 0x80;
  EXPECT_FALSE(open_with_kdev(other_key, payload));
}

TEST(SealedPayload, TextVariantRequiresUtf8) {
  const Bytes invalid = from_hex("48c3");  // "H" and a cut-off two-byte sequence
  const std::string payload = *seal_with_kdev(kKey, invalid);
  EXPECT_EQ(open_with_kdev(kKey, payload), invalid);
  // The bytes authenticate, as the line above shows, so this refusal is due to the text check.
  EXPECT_FALSE(open_text_with_kdev(fixed(kKey), payload));

  const std::string umlauts = *seal_with_kdev(kKey, bytes_of("Grüße"));
  EXPECT_EQ(open_text_with_kdev(fixed(kKey), umlauts), "Grüße");
}

}  // namespace
}  // namespace quorvel::crypto
