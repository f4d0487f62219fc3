// Free values: what is kept, the nesting limit, and the compact form in byte order of keys.
#include <gtest/gtest.h>

#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The bracket that opens level 128 is the one refused, hence column 128 for arrays. Each {"a":
// takes 5 bytes, so the 128th brace stands at 127 * 5 + 1 = 636.
TEST(FreeValue, NestsUpTo127Levels) {
  EXPECT_TRUE(parse_value(nested_arrays(127)));
  auto r = parse_value(nested_arrays(128));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "recursion limit exceeded at line 1 column 128");

  std::string objects;
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  objects += "1" + std::string(128, '}');
  EXPECT_EQ(parse_value(objects).error(), "recursion limit exceeded at line 1 column 636");
}

TEST(FreeValue, WritesKeysInByteOrderAndKeepsTheLaterOfTwo) {
  struct Case {
    std::string_view document;
    std::string_view written;
  };
  // Bytes decide the order, so B (0x42) precedes a (0x61), the empty key comes first and é (0xc3)
  // follows z. Numbers keep their kind: 0 stays an integer, while -0 and 1e2 come back as the
  // floating -0.0 and 100.0.
  const Case cases[] = {
      {R"( {"b":1, "a":[true,false,null], "B":{"y":"\u00e9","x":-2.5}} )",
       R"({"B":{"x":-2.5,"y":"é"},"a":[true,false,null],"b":1})"},
      {R"({"k":1,"k":{"z":0},"k":"last"})", R"({"k":"last"})"},
      {"{\"\xc3\xa9\":1,\"z\":2,\"\":3}", "{\"\":3,\"z\":2,\"\xc3\xa9\":1}"},
      {R"([[],{},"",0,-0,1e2,1.5e300])", R"([[],{},"",0,-0.0,100.0,1.5e+300])"},
  };
  for (const auto& c : cases) {
    auto r = parse_value(c.document);
    ASSERT_TRUE(r) << c.document << ": " << r.error();
    EXPECT_EQ(write_value(*r), c.written);
  }
}

TEST(FreeValue, FailsLikeAnyDocument) {
  struct Case {
    std::string_view document;
    std::string_view error;
  };
  // Empty input gives column 0, as no byte has been read. Syntax errors point at the byte that
  // does not fit, such as the ] of [1,] at 4, while bad UTF-8 is reported at the closing quote of
  // its string, for keys as for values.
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"{\"\xff\":1}", "invalid unicode code point at line 1 column 4"},
      {"nulL", "expected ident at line 1 column 4"},
      {"[true] false", "trailing characters at line 1 column 8"},
  };
  for (const auto& c : cases) {
    auto r = parse_value(c.document);
    ASSERT_FALSE(r) << c.document;
    EXPECT_EQ(r.error(), c.error) << c.document;
  }
}

// The same bytes fail above when no Input is given; with Input::text the lone \xff is kept, so a
// parsed string need not be valid UTF-8.
TEST(FreeValue, TextInputTakesBytesAsTheyAre) {
  auto r = parse_value("\"\xff\"", Input::text);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->as_string(), "\xff");
}

}  // namespace
}  // namespace quorvel::wire
