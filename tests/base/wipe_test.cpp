#include "base/wipe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace quorvel {
namespace {

// A secret that was longer before (a password typed again, shorter) still lies beyond the end.
TEST(Wipe, ZerosTheWholeBufferNotOnlyTheText) {
  std::string text(80, 's');
  text.resize(5);
  const char* buffer = text.data();
  const std::size_t capacity = text.capacity();
  ASSERT_GE(capacity, 80u);

  wipe_text(text);

  EXPECT_TRUE(text.empty());
  // The buffer is kept, so what it held can be looked at: no byte of the old text is left.
  ASSERT_EQ(text.data(), buffer);
  ASSERT_EQ(text.capacity(), capacity);
  const std::string_view held(buffer, capacity);
  EXPECT_EQ(std::count(held.begin(), held.end(), 's'), 0) << held;
}

TEST(Wipe, AnEmptyTextStaysEmpty) {
  std::string text;
  wipe_text(text);
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace quorvel
