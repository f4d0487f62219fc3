// Texts on their way in (escapes, surrogate pairs, NUL) and out (the few escapes JSON needs),
// and how a found string is shown inside an error.
#include <gtest/gtest.h>

#include "probe_records.hpp"
#include "read_helpers.hpp"
#include "wire/error_text.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::wire {
namespace {

using namespace std::string_literals;

TEST(StringsRead, DecodeEveryEscape) {
  struct Case {
    std::string json;
    std::string text;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xc3\xa9\xe2\x82\xac"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {R"("\uD83D\uDE00x")", "\xf0\x9f\x98\x80x"},
      {R"("a\u0000b")", "a\0b"s},
      {"\"\xc3\xa9\x7f\"", "\xc3\xa9\x7f"},
      {R"("")", ""},
  };
  for (const auto& c : cases) {
    // c.json brings its own quotes, so it is spliced in as a raw JSON value.
    auto r = read_json<testing::TextProbe>("{\"v\":" + c.json + "}");
    ASSERT_TRUE(r) << c.json << ": " << r.error();
    EXPECT_EQ(r->v, c.text) << c.json;
  }
}

TEST(StringsWritten, EscapeOnlyWhatJsonNeeds) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"\"\\\x01/\xc3\xa9", R"("\"\\\u0001/é")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"\x1f\x7f", "\"\\u001f\x7f\""},
      {"a\0b"s, R"("a\u0000b")"},
      {"", R"("")"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_string(out, c.text);
    EXPECT_EQ(out, c.json);
    // Reading the output back proves that the escapes lose nothing, NUL included.
    auto back = read_json<testing::TextProbe>("{\"v\":" + out + "}");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->v, c.text) << "round trip of " << out;
  }
}

TEST(FoundString, ShowsUnprintableCharactersAsEscapes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"17", R"(string "17")"},
      {"a\"b\\c", R"(string "a\"b\\c")"},
      {"\t\n\r\0"s, R"(string "\t\n\r\0")"},
      {"\x01\x1f\x7f", R"(string "\u{1}\u{1f}\u{7f}")"},
      {"\xc2\x80\xc2\x9f\xc2\xa0", "string \"\\u{80}\\u{9f}\xc2\xa0\""},
      {"'\xc3\xa9\xe2\x82\xac", "string \"'\xc3\xa9\xe2\x82\xac\""},
  };
  for (const auto& c : cases) EXPECT_EQ(found_string(c.text), c.shown);
}

// The closing quote of "17" is byte 9.
TEST(FoundString, AppearsInTypeErrors) {
  EXPECT_EQ(testing::outcome<testing::U64Probe>(R"({"v":"17"})"),
            R"(invalid type: string "17", expected u64 at line 1 column 9)");
}

}  // namespace
}  // namespace quorvel::wire
