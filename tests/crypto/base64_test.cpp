#include "crypto/base64.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <optional>
#include <random>

namespace quorvel::crypto {
namespace {

using testing::Bytes;
using testing::bytes_of;

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
    auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << encoded << ": " << decoded.error();
    EXPECT_EQ(*decoded, bytes_of(plain));
  }
}

// OpenSSL's encoder is independent of ours: every length and every byte value must agree, and
// decoding must give the bytes back.
TEST(Base64, AgreesWithOpenSslAndRoundTrips) {
  std::mt19937 rng(7);
  for (std::size_t length = 0; length <= 300; ++length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(length < 256 ? (i + length) & 0xFF : rng());
    std::string expected(base64_encoded_size(length) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), bytes.data(), static_cast<int>(length));
    expected.resize(static_cast<std::size_t>(written));

    const std::string encoded = base64_encode(bytes);
    ASSERT_EQ(encoded, expected) << "length " << length;
    auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, bytes);
    auto secret = base64_decode_secret(encoded);
    ASSERT_TRUE(secret);
    EXPECT_EQ(Bytes(secret->bytes().begin(), secret->bytes().end()), bytes);
  }
}

TEST(Base64, RefusesEverythingButCanonicalStandardText) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"Zg", "Invalid input length."},                   // padding left out
      {"Zg=", "Invalid input length."},                  // padding cut short
      {"Zm9vYmE", "Invalid input length."},
      {"Zm9v\n", "Invalid input length."},               // trailing line break
      {"Zh==", "Invalid last symbol 104, offset 1."},    // 'h' leaves non-zero bits
      {"Zm9=", "Invalid last symbol 57, offset 2."},     // '9' leaves non-zero bits
      {"Zm8/Zm9=", "Invalid last symbol 57, offset 6."},
      {"Zm-v", "Invalid symbol 45, offset 2."},          // URL-safe alphabet
      {"Zm_v", "Invalid symbol 95, offset 2."},
      {" Zm9vYmE", "Invalid symbol 32, offset 0."},      // white space
      {"Zm9v\r\nYm", "Invalid symbol 13, offset 4."},
      {std::string("Zm\0v", 4), "Invalid symbol 0, offset 2."},
      {"Zm9\xC3", "Invalid symbol 195, offset 3."},
      {"Zm9vYmFyZm9vYm\xC3y", "Invalid symbol 195, offset 14."},  // eight characters at a time
      {"Zm9vY-FyZm9vYmFy", "Invalid symbol 45, offset 5."},
      {"Zm9vYmFyZm9vYmF\x7F", "Invalid symbol 127, offset 15."},
      {"Zg==Zm9v", "Invalid symbol 61, offset 2."},      // padding in the middle
      {"Zg=A", "Invalid padding"},                       // padding before data
      {"Z===", "Invalid padding"},                       // three padding characters
      {"====", "Invalid padding"},
  };
  for (const auto& c : cases) {
    auto decoded = base64_decode(c.text);
    ASSERT_FALSE(decoded) << "accepted \"" << c.text << "\"";
    EXPECT_EQ(decoded.error(), c.error) << c.text;
    auto secret = base64_decode_secret(c.text);
    ASSERT_FALSE(secret) << c.text;
    EXPECT_EQ(secret.error(), c.error) << c.text;
  }
}

// A plain, obviously strict decoder to compare against: one character at a time, with the
// rules written out.
std::optional<Bytes> reference_decode(std::string_view text) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  Bytes out;
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const std::size_t value = kAlphabet.find(text[i]);
    if (value == std::string_view::npos) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> bit_count));
      bits &= (1u << bit_count) - 1;
    }
  }
  if (bits != 0) return std::nullopt;  // bits left over before the padding must be zero
  return out;
}

// Random texts, mostly from the alphabet with some padding, URL-safe characters, blanks and
// bytes above 127 mixed in, must be accepted or refused exactly as the reference does.
TEST(Base64, DecoderAgreesWithAPlainReference) {
  static constexpr std::string_view kCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/==-_ \n\x80\xff";
  std::mt19937 rng(2026);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text(4 * (rng() % 12), 'A');
    for (auto& c : text) c = kCharacters[rng() % kCharacters.size()];
    // Often fix the body to valid characters, so that the padding and trailing-bit rules are hit.
    if (rng() % 2 == 0) {
      for (std::size_t i = 0; i + 2 < text.size(); ++i) text[i] = kCharacters[rng() % 64];
      if (!text.empty()) {
        text[text.size() - 1] = rng() % 2 ? '=' : kCharacters[rng() % 64];
        text[text.size() - 2] = text.back() == '=' && rng() % 2 ? '=' : kCharacters[rng() % 64];
      }
    }
    const auto expected = reference_decode(text);
    const auto decoded = base64_decode(text);
    ASSERT_EQ(decoded.ok(), expected.has_value()) << text;
    if (expected) {
      ++accepted;
      EXPECT_EQ(*decoded, *expected) << text;
    }
  }
  EXPECT_GT(accepted, 2000);  // the accepted side was exercised too
}

}  // namespace
}  // namespace quorvel::crypto
