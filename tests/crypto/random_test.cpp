#include "crypto/random.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>
#include <openssl/rand.h>

#include <array>

namespace quorvel::crypto {
namespace {

TEST(RandomBytes, FillsWithFreshBytes) {
  std::array<std::uint8_t, 32> a{}, b{};
  random_bytes(a);
  random_bytes(b);
  EXPECT_NE(a, b);
  EXPECT_NE(a, (std::array<std::uint8_t, 32>{}));
}

// A failing source must never hand back a zero or stale buffer: the work that asked ends instead,
// with the caller's message on standard error.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
int failing_bytes(unsigned char*, int) { return 0; }
int failing_status() { return 0; }
const RAND_METHOD failing_source = {nullptr, failing_bytes, nullptr, nullptr, failing_bytes, failing_status};
#pragma GCC diagnostic pop

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST(RandomBytes, FailingSourceEndsTheWorkWithTheMessage) {
  std::array<std::uint8_t, 12> nonce{};
  ::testing::internal::CaptureStderr();
  RAND_set_rand_method(&failing_source);
  bool thrown = false;
  try {
    random_bytes(nonce, "Kyber Keypair");
  } catch (const RandomSourceFailure& failure) {
    thrown = true;
    EXPECT_STREQ(failure.what(), "Kyber Keypair");
  }
  RAND_set_rand_method(nullptr);  // the default source again
  EXPECT_TRUE(thrown);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Kyber Keypair\n");

  random_bytes(nonce);
  EXPECT_NE(nonce, (std::array<std::uint8_t, 12>{}));
}
#pragma GCC diagnostic pop

}  // namespace
}  // namespace quorvel::crypto
