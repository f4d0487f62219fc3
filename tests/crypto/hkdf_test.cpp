#include "crypto/hkdf.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::crypto {
namespace {

using testing::Bytes;
using testing::byte_run;
using testing::from_hex;
using testing::to_hex;

TEST(Hkdf, Rfc5869Sha256Vectors) {
  struct Case {
    const char* name;
    Bytes ikm, salt, info;
    std::size_t length;
    const char* okm;
  };
  const Case cases[] = {
      {"basic", Bytes(22, 0x0b), byte_run(0x00, 0x0c), byte_run(0xf0, 0xf9), 42,
       "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
      {"longer inputs", byte_run(0x00, 0x4f), byte_run(0x60, 0xaf), byte_run(0xb0, 0xff), 82,
       "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65e590e09da3275600c2f09b"
       "8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"},
      {"no salt, no info", Bytes(22, 0x0b), {}, {}, 42,
       "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
  };
  for (const auto& c : cases) {
    auto okm = hkdf_sha256(c.ikm, c.salt, std::string_view(reinterpret_cast<const char*>(c.info.data()), c.info.size()),
                           c.length);
    ASSERT_TRUE(okm) << c.name;
    EXPECT_EQ(to_hex(okm->bytes()), c.okm) << c.name;
  }
}

TEST(Hkdf, NoSaltIsHashLengthOfZeroBytes) {
  const Bytes ikm(32, 0x42);
  auto without = hkdf_sha256(ikm, {}, "quorvel/kdev/v1", 32);
  auto zeros = hkdf_sha256(ikm, Bytes(32, 0), "quorvel/kdev/v1", 32);
  auto other_info = hkdf_sha256(ikm, {}, std::string_view("quorvel/kdev/v1\0", 16), 32);
  ASSERT_TRUE(without && zeros && other_info);
  EXPECT_EQ(to_hex(without->bytes()), to_hex(zeros->bytes()));
  // A terminating NUL would be a different label.
  EXPECT_NE(to_hex(without->bytes()), to_hex(other_info->bytes()));
}

TEST(Hkdf, OutputLengthLimits) {
  const Bytes ikm(32, 1);
  EXPECT_FALSE(hkdf_sha256(ikm, {}, "x", 0));
  EXPECT_TRUE(hkdf_sha256(ikm, {}, "x", 255 * 32));
  EXPECT_FALSE(hkdf_sha256(ikm, {}, "x", 255 * 32 + 1));
}

}  // namespace
}  // namespace quorvel::crypto
