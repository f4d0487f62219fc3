#include "base/text.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(Text, LossyUtf8ReplacesEveryByteThatStartsNoValidSequence) {
  const struct {
    std::string bytes;
    std::string lossy;
  } cases[] = {
      {"Grüße", "Grüße"},
      {"\xF0\x9F\x93\x84", "\xF0\x9F\x93\x84"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(lossy_utf8(c.bytes), c.lossy) << c.bytes;
}

TEST(Text, TrimsUnicodeWhitespaceOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"  a b  ", "a b"},
      {"\t\n\v\f\r a \r\n", "a"},
      {"\xC2\xA0" "Bericht\xE3\x80\x80", "Bericht"},  // no-break space, ideographic space
      {"\xE2\x80\x83x\xE2\x80\xA8", "x"},
      {"\xC3\xA4", "\xC3\xA4"},
      {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},  // zero-width space is no white space
      {"\xFF ", "\xFF"},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_whitespace(c.text), c.trimmed) << c.text;
}

TEST(Text, ControlCharacters) {
  const struct {
    std::string text;
    bool control;
  } cases[] = {
      {"report.pdf", false},
      {std::string("a\0b", 3), true},
      {"a\tb", true},
      {"a\x1F", true},
      {"a\x7F", true},
      {"a\xC2\x85", true},  // NEXT LINE, a C1 control
      {"a\xC2\xA0", false},
      {"\xE2\x80\xAE", false},  // a format character, not a control
  };
  for (const auto& c : cases) EXPECT_EQ(has_control_character(c.text), c.control) << c.text;
}

// The controls of ASCII alone: C1 controls and bytes that are no UTF-8 pass.
TEST(Text, AsciiControls) {
  const struct {
    std::string text;
    bool control;
  } cases[] = {
      {"3f2a9c1e-device", false},
      {"", false},
      {std::string("a\0b", 3), true},
      {"a\tb", true},
      {"a\r\nX-Other: 1", true},
      {"\x1F", true},
      {"a\x7F", true},
      {"a\xC2\x85", false},  // NEXT LINE, a C1 control
      {"\xFF\x80", false},
      {"~ \x20", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_ascii_control(c.text), c.control) << c.text;
}

}  // namespace
}  // namespace quorvel
