#include "crypto/secret_bytes.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace quorvel::crypto {
namespace {

static_assert(!std::is_copy_constructible_v<SecretBytes> && !std::is_copy_assignable_v<SecretBytes>);
static_assert(std::is_nothrow_move_constructible_v<SecretBytes> && std::is_nothrow_move_assignable_v<SecretBytes>);

TEST(SecretBytes, MovesOwnershipAndLeavesTheSourceEmpty) {
  SecretBytes a = SecretBytes::copy_of(std::string_view("hunter2"));
  const std::uint8_t* buffer = a.data();
  SecretBytes b = std::move(a);
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is specified
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(b.data(), buffer);
  EXPECT_EQ(b.text(), "hunter2");

  SecretBytes c(4);
  c = std::move(b);
  EXPECT_EQ(c.text(), "hunter2");
  EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(SecretBytes, CloneIsIndependentAndClearEmpties) {
  SecretBytes a = SecretBytes::copy_of(std::string_view("abc"));
  SecretBytes b = a.clone();
  b.bytes()[0] = 'x';
  EXPECT_EQ(a.text(), "abc");
  EXPECT_EQ(b.text(), "xbc");
  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(SecretBytes(3).text(), std::string_view("\0\0\0", 3));
}

TEST(WipeSecret, ZeroesTheBuffer) {
  std::uint8_t buffer[5] = {1, 2, 3, 4, 5};
  wipe_secret(std::span(buffer).subspan(1, 3));
  EXPECT_EQ(testing::to_hex(buffer), "0100000005");
}

}  // namespace
}  // namespace quorvel::crypto
