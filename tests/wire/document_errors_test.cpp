// Every way a whole document can fail, with the exact text and position the user gets to see.
#include <gtest/gtest.h>

#include "probe_records.hpp"
#include "read_helpers.hpp"
#include "wire/service_replies.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

using testing::outcome;

struct Case {
  std::string_view document;
  std::string expected;
};

class PubkeyWrapDocument : public ::testing::TestWithParam<Case> {};

TEST_P(PubkeyWrapDocument, ReadsOrFailsAtTheExactPosition) {
  EXPECT_EQ(outcome<PubkeyWrap>(GetParam().document), GetParam().expected) << GetParam().document;
}

const std::string kOk = R"(ok: {"public_key":"k"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, PubkeyWrapDocument,
    ::testing::Values(
        // Whole documents.
        Case{"{\"public_key\":\"k\"} \n\t", kOk},
        Case{"{\"public_key\":\"k\"} x", "trailing characters at line 1 column 20"},
        Case{"", "EOF while parsing a value at line 1 column 0"},
        Case{" \n ", "EOF while parsing a value at line 2 column 1"},
        Case{"null", "invalid type: null, expected struct PubkeyWrap at line 1 column 4"},
        Case{"\"k\"", "invalid type: string \"k\", expected struct PubkeyWrap at line 1 column 3"},
        Case{"-12", "invalid type: integer `-12`, expected struct PubkeyWrap at line 1 column 3"},
        Case{"x", "expected value at line 1 column 1"},
        // Object form.
        Case{"{}", "missing field `public_key` at line 1 column 2"},
        Case{"{\"public_key\":5}", "invalid type: integer `5`, expected a string at line 1 column 15"},
        Case{"{\"public_key\":null}", "invalid type: null, expected a string at line 1 column 18"},
        Case{"{\"public_key\":\"a\",\"public_key\":\"b\"}", "duplicate field `public_key` at line 1 column 30"},
        Case{"{\"public_key\":null,\"public_key\":\"b\"}", "invalid type: null, expected a string at line 1 column 18"},
        Case{"{\"x\":1,\"x\":[{}],\"public_key\":\"k\",\"x\":{\"y\":null}}", kOk},
        Case{"{\"public\\u005fkey\":\"k\"}", kOk},
        Case{"{\"Public_key\":\"k\"}", "missing field `public_key` at line 1 column 18"},
        Case{"{\"public_key\":\"k\",}", "trailing comma at line 1 column 19"},
        Case{"{\"public_key\":\"k\" \"x\":1}", "expected `,` or `}` at line 1 column 19"},
        Case{"{\"public_key\" \"k\"}", "expected `:` at line 1 column 15"},
        Case{"{1:2}", "key must be a string at line 1 column 2"},
        Case{"{,}", "key must be a string at line 1 column 2"},
        Case{"{\"public_key\":\"k\",1}", "key must be a string at line 1 column 19"},
        Case{"{\"public_key\"", "EOF while parsing an object at line 1 column 13"},
        Case{"{\"public_key\":\"k\"", "EOF while parsing an object at line 1 column 17"},
        Case{"{\"public_key\":\"k\",", "EOF while parsing a value at line 1 column 18"},
        Case{"{\"public_key\":", "EOF while parsing a value at line 1 column 14"},
        Case{"{\"public_key\":\"ab", "EOF while parsing a string at line 1 column 17"},
        Case{"{\"public_key\":\"ab\\", "EOF while parsing a string at line 1 column 18"},
        Case{"{\"public_key\":nul}", "expected ident at line 1 column 18"},
        Case{"{\"public_key\":nul", "EOF while parsing a value at line 1 column 17"},
        Case{"{\"public_key\":x}", "expected value at line 1 column 15"},
        // Array form.
        Case{"[]", "invalid length 0, expected struct PubkeyWrap with 1 element at line 1 column 2"},
        Case{"[\"k\"]", kOk},
        Case{"[ \"k\" ]", kOk},
        Case{"[\"a\",\"b\"]", "trailing characters at line 1 column 6"},
        Case{"[\"a\",]", "trailing comma at line 1 column 6"},
        Case{"[\"a\", ", "trailing characters at line 1 column 6"},
        Case{"[\"a\" 1]", "trailing characters at line 1 column 6"},
        Case{"[\"a\"", "EOF while parsing a list at line 1 column 4"},
        Case{"[", "EOF while parsing a list at line 1 column 1"},
        Case{"[,]", "expected value at line 1 column 2"},
        // Positions across lines; a line feed that is examined counts as consumed.
        Case{"{\n\"public_key\":\n5}", "invalid type: integer `5`, expected a string at line 3 column 1"},
        Case{"{\"public_key\":\"a\nb\"}",
             "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        Case{"{\"public_key\":\"k\"\n", "EOF while parsing an object at line 2 column 0"},
        // A container where a scalar belongs is reported at its closing byte; a syntax error inside wins.
        Case{"{\"public_key\":[1,2]}", "invalid type: sequence, expected a string at line 1 column 19"},
        Case{"{\"public_key\":{\"a\":[]}}", "invalid type: map, expected a string at line 1 column 22"},
        Case{"{\"public_key\":[1,]}", "trailing comma at line 1 column 18"},
        // Escapes.
        Case{"{\"public_key\":\"\\q\"}", "invalid escape at line 1 column 17"},
        Case{"{\"public_key\":\"\\u12g4\"}", "invalid escape at line 1 column 20"},
        Case{"{\"public_key\":\"\\u12", "EOF while parsing a string at line 1 column 19"},
        Case{"{\"public_key\":\"\\udc00\"}", "lone leading surrogate in hex escape at line 1 column 21"},
        Case{"{\"public_key\":\"\\ud800\\u0041\"}", "lone leading surrogate in hex escape at line 1 column 27"},
        Case{"{\"public_key\":\"\\ud800x\"}", "unexpected end of hex escape at line 1 column 22"},
        Case{"{\"public_key\":\"\\ud800\"}", "unexpected end of hex escape at line 1 column 22"},
        Case{"{\"public_key\":\"\\ud800\\n\"}", "unexpected end of hex escape at line 1 column 23"},
        Case{"{\"public_key\":\"\\ud800", "EOF while parsing a string at line 1 column 21"},
        Case{"{\"public_key\":\"\x01\"}",
             "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 16"},
        // Bytes must be UTF-8 in keys and in strings read as values, not in skipped ones.
        Case{"{\"public_key\":\"\xff\"}", "invalid unicode code point at line 1 column 17"},
        Case{"{\"\xff\":1,\"public_key\":\"k\"}", "invalid unicode code point at line 1 column 4"},
        Case{"{\"x\":[\"\xff\",{\"\xc0\":\"\\udc00\"}],\"public_key\":\"k\"}", kOk},
        Case{"{\"public_key\":\"\xed\xa0\x80\"}", "invalid unicode code point at line 1 column 19"},
        // Skipped values are checked for syntax only, never for range.
        Case{"{\"x\":1e400,\"public_key\":\"k\"}", kOk},
        Case{"{\"x\":[1,],\"public_key\":\"k\"}", "trailing comma at line 1 column 9"},
        Case{"{\"x\":{\"a\":1,},\"public_key\":\"k\"}", "trailing comma at line 1 column 13"},
        Case{"{\"x\":{\"a\" 1},\"public_key\":\"k\"}", "expected `:` at line 1 column 11"},
        Case{"{\"x\":[1 2],\"public_key\":\"k\"}", "expected `,` or `]` at line 1 column 9"},
        Case{"{\"x\":{\"a\":1 \"b\":2}}", "expected `,` or `}` at line 1 column 13"},
        Case{"{\"x\":{1:2}}", "key must be a string at line 1 column 7"},
        Case{"{\"x\":[01]}", "invalid number at line 1 column 8"},
        Case{"{\"x\":\"\\x\"}", "invalid escape at line 1 column 8"},
        Case{"{\"x\":[[[", "EOF while parsing a list at line 1 column 8"},
        Case{"{\"x\":{\"a\":", "EOF while parsing a value at line 1 column 10"},
        Case{"{\"x\":tru}", "expected ident at line 1 column 9"}));

TEST(WholeDocument, TextInputDoesNotCheckUtf8) {
  EXPECT_EQ(outcome<PubkeyWrap>("{\"public_key\":\"\xff\"}", Input::text), "ok: {\"public_key\":\"\xff\"}");
}

// The skipper keeps its own stack, so no nesting depth can overflow the call stack.
TEST(WholeDocument, SkipsAMillionDeepUnknownMember) {
  constexpr std::size_t kDepth = 1'000'000;
  std::string document = "{\"x\":";
  document.append(kDepth, '[');
  document.append(kDepth, ']');
  document += ",\"public_key\":\"k\"}";
  EXPECT_EQ(outcome<PubkeyWrap>(document), kOk);

  std::string unclosed = "{\"x\":";
  unclosed.append(kDepth, '[');
  EXPECT_EQ(outcome<PubkeyWrap>(unclosed), "EOF while parsing a list at line 1 column 1000005");
}

}  // namespace
}  // namespace quorvel::wire
