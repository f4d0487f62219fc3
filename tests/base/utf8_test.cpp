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

}  // namespace
}  // namespace quorvel
