#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

// Long ASCII runs are skipped eight bytes at a time: a fault must still be found after one.
TEST(Utf8, FindsAFaultAfterALongAsciiRun) {
  EXPECT_TRUE(is_valid_utf8(std::string(64, 'a') + "\xc3\xa4"));
  EXPECT_FALSE(is_valid_utf8(std::string(64, 'a') + "\xc3"));
  EXPECT_FALSE(is_valid_utf8(std::string(13, 'a') + "\x80" + std::string(13, 'a')));
}

TEST(Utf8, AcceptsWellFormedAndRefusesTheRest) {
  const std::pair<const char*, bool> cases[] = {
      {"", true},
      {"616263", true},            // ASCII
      {"c3a4", true},              // U+00E4
      {"e282ac", true},            // U+20AC
      {"ed9fbf", true},            // U+D7FF, last before the surrogates
      {"ee8080", true},            // U+E000, first after them
      {"f09d849e", true},          // U+1D11E
      {"f48fbfbf", true},          // U+10FFFF
      {"c080", false},             // overlong NUL
      {"c1bf", false},             // overlong
      {"e08080", false},           // overlong three-byte form
      {"f0808080", false},         // overlong four-byte form
      {"eda080", false},           // surrogate U+D800
      {"edbfbf", false},           // surrogate U+DFFF
      {"f4908080", false},         // U+110000
      {"f5808080", false},         // lead byte beyond the range
      {"e282", false},             // truncated
      {"61e2", false},             // truncated at the end
      {"80", false},               // lone continuation byte
      {"c3c3", false},             // lead where a continuation belongs
      {"e282ff", false},
      {"ff", false},
  };
  for (const auto& [hex, valid] : cases) EXPECT_EQ(is_valid_utf8(from_hex(hex)), valid) << hex;
}

TEST(Utf8, DecodesTheSequenceAtTheStartOrNone) {
  const struct {
    const char* hex;
    char32_t code_point;  // 0 with length 0: none
    std::size_t length;
  } cases[] = {
      {"61", U'a', 1},
      {"00", 0, 1},
      {"c3a462", 0xE4, 2},  // only the first sequence
      {"e282ac", 0x20AC, 3},
      {"ed9fbf", 0xD7FF, 3},
      {"f09d849e", 0x1D11E, 4},
      {"f48fbfbf", 0x10FFFF, 4},
      {"", 0, 0},
      {"c080", 0, 0},      // overlong
      {"e08080", 0, 0},    // overlong
      {"f0808080", 0, 0},  // overlong
      {"eda080", 0, 0},    // surrogate
      {"f4908080", 0, 0},  // above U+10FFFF
      {"f7bfbfbf", 0, 0},  // a four-byte lead beyond the range
      {"e282", 0, 0},      // truncated
      {"80", 0, 0},        // lone continuation byte
      {"c341", 0, 0},      // no continuation where one belongs
      {"f8888080", 0, 0},  // five-byte lead
  };
  for (const auto& c : cases) {
    const auto decoded = decode_utf8(from_hex(c.hex));
    if (c.length == 0) {
      EXPECT_FALSE(decoded) << c.hex;
      continue;
    }
    ASSERT_TRUE(decoded) << c.hex;
    EXPECT_EQ(decoded->code_point, c.code_point) << c.hex;
    EXPECT_EQ(decoded->length, c.length) << c.hex;
  }
}

}  // namespace
}  // namespace quorvel
