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

// A failing source must never hand back a zero or stale buffer: the process stops with the
// caller's message instead.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
int failing_bytes(unsigned char*, int) { return 0; }
int failing_status() { return 0; }
void install_failing_source() {
  static const RAND_METHOD failing = {nullptr, failing_bytes, nullptr, nullptr, failing_bytes, failing_status};
  RAND_set_rand_method(&failing);
}
#pragma GCC diagnostic pop

TEST(RandomBytesDeathTest, FailingSourceStopsWithTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto draw_with_failing_source = [] {
    install_failing_source();
    std::array<std::uint8_t, 12> nonce{};
    random_bytes(nonce, "Kyber Keypair");
  };
  EXPECT_DEATH(draw_with_failing_source(), "Kyber Keypair");
}

}  // namespace
}  // namespace quorvel::crypto
