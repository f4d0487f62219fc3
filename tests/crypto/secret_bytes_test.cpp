/*
 * Checks the buffer type for secrets: it moves but does not copy, clones on request, starts zeroed
 * and empties on clear. Separate tests cover wiping part of a buffer and, through the kernel's own
 * description of the process's mappings, that a key's memory stays out of core dumps.
 */
#include "crypto/secret_bytes.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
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
  // The explicit length of 3 is needed, since a view built from the literal alone would stop at
  // the first NUL.
  EXPECT_EQ(SecretBytes(3).text(), std::string_view("\0\0\0", 3));
}

TEST(WipeSecret, ZeroesTheBuffer) {
  std::uint8_t buffer[5] = {1, 2, 3, 4, 5};
  wipe_secret(std::span(buffer).subspan(1, 3));
  EXPECT_EQ(testing::to_hex(buffer), "0100000005");
}

// Keys live in memory that a core dump leaves out.
TEST(SecretBytes, LiveInMemoryLeftOutOfCoreDumps) {
  reserve_secret_memory();
  SecretBytes key(64);
  const auto address = reinterpret_cast<std::uintptr_t>(key.data());
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false, found = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long begin = 0, end = 0;
    char permissions[5] = {};
    // Attribute lines such as "Size: 4 kB" do not parse as an address range, so the inside flag
    // keeps its value until the next mapping starts.
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, permissions) == 3) {  // a mapping's first line
      inside = begin <= address && address < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      found = true;
      // The added blank lets dd, the kernel's flag for leaving a mapping out of dumps, match at
      // the line's end too.
      EXPECT_NE((line + " ").find(" dd "), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace quorvel::crypto
