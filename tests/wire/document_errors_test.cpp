// Every way a whole document can fail, with the exact text and position the user gets to see.
#include <gtest/gtest.h>

#include "case_name.hpp"
#include "probe_records.hpp"
#include "read_helpers.hpp"
#include "wire/service_replies.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

using testing::outcome;

// Each document is read as the one-field record PubkeyWrap, and the outcome, either the record
// written back or the error with its position, is compared as one string. A table drives the
// single parameterised test, group by group: whole documents, object and array form, positions,
// escapes, UTF-8 and skipped members. Two plain tests follow for what a table of short literals
// does not fit: input read without the UTF-8 check, and members nested a million deep. They all go
// through outcome, and the successes in the table share the one text kOk.
struct Case {
  std::string_view name;
  // A view built from a literal stops at the first NUL byte, so a document that holds one has to
  // be given with its length. Hex escapes in a literal also take in the hex digits that follow, so
  // \xff directly before a letter such as b would be read as one longer escape.
  std::string_view document;
  std::string expected;
};

class PubkeyWrapDocument : public ::testing::TestWithParam<Case> {};

// Lines count from 1 and columns count the bytes consumed on the line, so column 0 means nothing
// of the line has been read. In {"public_key":5} the brace, the twelve bytes of the quoted name
// and the colon take columns 1 to 14, and the 5 is reported at 15. A multi-byte sequence counts
// once per byte: the encoded surrogate fills columns 16 to 18, and the closing quote is 19.
TEST_P(PubkeyWrapDocument, ReadsOrFailsAtTheExactPosition) {
  // With no second argument, outcome reads in a mode that checks UTF-8; the invalid UTF-8 cases
  // depend on that default.
  EXPECT_EQ(outcome<PubkeyWrap>(GetParam().document), GetParam().expected) << GetParam().document;
}

// The record as written back, not as it was given: blanks and unknown members are gone, the
// escaped member name is plain, and the array form has become an object. Different spellings of
// the same record can therefore share this one text.
const std::string kOk = R"(ok: {"public_key":"k"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, PubkeyWrapDocument,
    ::testing::Values(
        // Whole documents.
        Case{"reads_with_trailing_blanks", "{\"public_key\":\"k\"} \n\t", kOk},
        Case{"refuses_trailing_characters", "{\"public_key\":\"k\"} x", "trailing characters at line 1 column 20"},
        Case{"refuses_empty_document", "", "EOF while parsing a value at line 1 column 0"},
        Case{"refuses_blank_document", " \n ", "EOF while parsing a value at line 2 column 1"},
        Case{"refuses_null", "null", "invalid type: null, expected struct PubkeyWrap at line 1 column 4"},
        Case{"refuses_string", "\"k\"", "invalid type: string \"k\", expected struct PubkeyWrap at line 1 column 3"},
        Case{"refuses_integer", "-12", "invalid type: integer `-12`, expected struct PubkeyWrap at line 1 column 3"},
        Case{"refuses_no_value", "x", "expected value at line 1 column 1"},
        // Object form.
        Case{"refuses_missing_public_key", "{}", "missing field `public_key` at line 1 column 2"},
        Case{"refuses_number_public_key", "{\"public_key\":5}",
             "invalid type: integer `5`, expected a string at line 1 column 15"},
        Case{"refuses_null_public_key", "{\"public_key\":null}",
             "invalid type: null, expected a string at line 1 column 18"},
        Case{"refuses_repeated_public_key", "{\"public_key\":\"a\",\"public_key\":\"b\"}",
             "duplicate field `public_key` at line 1 column 30"},
        Case{"refuses_null_public_key_before_its_repeat", "{\"public_key\":null,\"public_key\":\"b\"}",
             "invalid type: null, expected a string at line 1 column 18"},
        Case{"reads_past_repeated_unknown_members", "{\"x\":1,\"x\":[{}],\"public_key\":\"k\",\"x\":{\"y\":null}}",
             kOk},
        Case{"reads_escaped_member_name", "{\"public\\u005fkey\":\"k\"}", kOk},
        Case{"refuses_member_name_in_other_case", "{\"Public_key\":\"k\"}",
             "missing field `public_key` at line 1 column 18"},
        Case{"refuses_trailing_comma_in_object", "{\"public_key\":\"k\",}", "trailing comma at line 1 column 19"},
        Case{"refuses_missing_comma_in_object", "{\"public_key\":\"k\" \"x\":1}",
             "expected `,` or `}` at line 1 column 19"},
        Case{"refuses_missing_colon", "{\"public_key\" \"k\"}", "expected `:` at line 1 column 15"},
        Case{"refuses_number_as_member_name", "{1:2}", "key must be a string at line 1 column 2"},
        Case{"refuses_lone_comma_in_object", "{,}", "key must be a string at line 1 column 2"},
        Case{"refuses_number_as_second_member_name", "{\"public_key\":\"k\",1}",
             "key must be a string at line 1 column 19"},
        Case{"refuses_end_after_member_name", "{\"public_key\"", "EOF while parsing an object at line 1 column 13"},
        Case{"refuses_unclosed_object", "{\"public_key\":\"k\"", "EOF while parsing an object at line 1 column 17"},
        Case{"refuses_end_after_comma_in_object", "{\"public_key\":\"k\",",
             "EOF while parsing a value at line 1 column 18"},
        Case{"refuses_end_after_colon", "{\"public_key\":", "EOF while parsing a value at line 1 column 14"},
        Case{"refuses_unclosed_string", "{\"public_key\":\"ab", "EOF while parsing a string at line 1 column 17"},
        Case{"refuses_end_in_escape", "{\"public_key\":\"ab\\", "EOF while parsing a string at line 1 column 18"},
        Case{"refuses_misspelt_null", "{\"public_key\":nul}", "expected ident at line 1 column 18"},
        Case{"refuses_end_in_null", "{\"public_key\":nul", "EOF while parsing a value at line 1 column 17"},
        Case{"refuses_no_value_in_object", "{\"public_key\":x}", "expected value at line 1 column 15"},
        // Array form.
        Case{"refuses_empty_array", "[]",
             "invalid length 0, expected struct PubkeyWrap with 1 element at line 1 column 2"},
        Case{"reads_array", "[\"k\"]", kOk},
        Case{"reads_array_with_blanks", "[ \"k\" ]", kOk},
        Case{"refuses_array_of_2", "[\"a\",\"b\"]", "trailing characters at line 1 column 6"},
        Case{"refuses_trailing_comma_in_array", "[\"a\",]", "trailing comma at line 1 column 6"},
        Case{"refuses_end_after_comma_in_array", "[\"a\", ", "trailing characters at line 1 column 6"},
        Case{"refuses_missing_comma_in_array", "[\"a\" 1]", "trailing characters at line 1 column 6"},
        Case{"refuses_unclosed_array", "[\"a\"", "EOF while parsing a list at line 1 column 4"},
        Case{"refuses_lone_bracket", "[", "EOF while parsing a list at line 1 column 1"},
        Case{"refuses_lone_comma_in_array", "[,]", "expected value at line 1 column 2"},
        // Positions across lines; a line feed that is examined counts as consumed.
        Case{"counts_lines_to_error", "{\n\"public_key\":\n5}",
             "invalid type: integer `5`, expected a string at line 3 column 1"},
        Case{"refuses_line_end_in_string", "{\"public_key\":\"a\nb\"}",
             "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        Case{"refuses_end_after_line_end", "{\"public_key\":\"k\"\n", "EOF while parsing an object at line 2 column 0"},
        // A container where a scalar belongs is reported at its closing byte; a syntax error inside wins.
        Case{"refuses_array_public_key_at_its_end", "{\"public_key\":[1,2]}",
             "invalid type: sequence, expected a string at line 1 column 19"},
        Case{"refuses_object_public_key_at_its_end", "{\"public_key\":{\"a\":[]}}",
             "invalid type: map, expected a string at line 1 column 22"},
        Case{"refuses_syntax_error_in_array_public_key", "{\"public_key\":[1,]}", "trailing comma at line 1 column 18"},
        // Escapes.
        Case{"refuses_unknown_escape", "{\"public_key\":\"\\q\"}", "invalid escape at line 1 column 17"},
        Case{"refuses_bad_hex_escape", "{\"public_key\":\"\\u12g4\"}", "invalid escape at line 1 column 20"},
        Case{"refuses_end_in_hex_escape", "{\"public_key\":\"\\u12", "EOF while parsing a string at line 1 column 19"},
        Case{"refuses_lone_low_surrogate", "{\"public_key\":\"\\udc00\"}",
             "lone leading surrogate in hex escape at line 1 column 21"},
        Case{"refuses_high_surrogate_before_other_hex_escape", "{\"public_key\":\"\\ud800\\u0041\"}",
             "lone leading surrogate in hex escape at line 1 column 27"},
        Case{"refuses_high_surrogate_before_character", "{\"public_key\":\"\\ud800x\"}",
             "unexpected end of hex escape at line 1 column 22"},
        Case{"refuses_high_surrogate_at_string_end", "{\"public_key\":\"\\ud800\"}",
             "unexpected end of hex escape at line 1 column 22"},
        Case{"refuses_high_surrogate_before_other_escape", "{\"public_key\":\"\\ud800\\n\"}",
             "unexpected end of hex escape at line 1 column 23"},
        Case{"refuses_end_after_high_surrogate", "{\"public_key\":\"\\ud800",
             "EOF while parsing a string at line 1 column 21"},
        Case{"refuses_control_character", "{\"public_key\":\"\x01\"}",
             "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 16"},
        // Bytes must be UTF-8 in keys and in strings read as values, not in skipped ones.
        Case{"refuses_invalid_utf8_in_value", "{\"public_key\":\"\xff\"}",
             "invalid unicode code point at line 1 column 17"},
        Case{"refuses_invalid_utf8_in_member_name", "{\"\xff\":1,\"public_key\":\"k\"}",
             "invalid unicode code point at line 1 column 4"},
        Case{"reads_past_invalid_utf8_in_skipped_member",
             "{\"x\":[\"\xff\",{\"\xc0\":\"\\udc00\"}],\"public_key\":\"k\"}", kOk},
        Case{"refuses_encoded_surrogate", "{\"public_key\":\"\xed\xa0\x80\"}",
             "invalid unicode code point at line 1 column 19"},
        // Skipped values are checked for syntax only, never for range.
        Case{"reads_past_skipped_number_out_of_range", "{\"x\":1e400,\"public_key\":\"k\"}", kOk},
        Case{"refuses_trailing_comma_in_skipped_array", "{\"x\":[1,],\"public_key\":\"k\"}",
             "trailing comma at line 1 column 9"},
        Case{"refuses_trailing_comma_in_skipped_object", "{\"x\":{\"a\":1,},\"public_key\":\"k\"}",
             "trailing comma at line 1 column 13"},
        Case{"refuses_missing_colon_in_skipped_object", "{\"x\":{\"a\" 1},\"public_key\":\"k\"}",
             "expected `:` at line 1 column 11"},
        Case{"refuses_missing_comma_in_skipped_array", "{\"x\":[1 2],\"public_key\":\"k\"}",
             "expected `,` or `]` at line 1 column 9"},
        Case{"refuses_missing_comma_in_skipped_object", "{\"x\":{\"a\":1 \"b\":2}}",
             "expected `,` or `}` at line 1 column 13"},
        Case{"refuses_number_as_member_name_in_skipped_object", "{\"x\":{1:2}}",
             "key must be a string at line 1 column 7"},
        Case{"refuses_leading_zero_in_skipped_number", "{\"x\":[01]}", "invalid number at line 1 column 8"},
        Case{"refuses_unknown_escape_in_skipped_string", "{\"x\":\"\\x\"}", "invalid escape at line 1 column 8"},
        Case{"refuses_unclosed_skipped_arrays", "{\"x\":[[[", "EOF while parsing a list at line 1 column 8"},
        Case{"refuses_end_in_skipped_object", "{\"x\":{\"a\":", "EOF while parsing a value at line 1 column 10"},
        Case{"refuses_misspelt_true_in_skipped_member", "{\"x\":tru}", "expected ident at line 1 column 9"}),
    quorvel::testing::CaseName());

// The byte 0xff is the one the table refuses at column 17 when the input kind is left out. Here it
// passes through the reader and the writer unchanged, so whoever passes Input::text gets no report
// of broken UTF-8.
TEST(WholeDocument, TextInputDoesNotCheckUtf8) {
  EXPECT_EQ(outcome<PubkeyWrap>("{\"public_key\":\"\xff\"}", Input::text), "ok: {\"public_key\":\"\xff\"}");
}

// The skipper keeps its own stack, so no nesting depth can overflow the call stack.
TEST(WholeDocument, SkipsAMillionDeepUnknownMember) {
  // Enough levels that one function call per bracket would exhaust a call stack of the usual few
  // megabytes; a much smaller depth could pass even with a recursive skipper.
  constexpr std::size_t kDepth = 1'000'000;
  std::string document = "{\"x\":";
  document.append(kDepth, '[');
  document.append(kDepth, ']');
  // Because public_key comes after the deep member, it is found only if the skipper stops exactly
  // at the matching bracket and leaves the comma to the object reader.
  document += ",\"public_key\":\"k\"}";
  EXPECT_EQ(outcome<PubkeyWrap>(document), kOk);

  std::string unclosed = "{\"x\":";
  unclosed.append(kDepth, '[');
  // The five bytes {"x": plus a million brackets make 1000005, so the error points at the last
  // byte read. It names a list because the innermost container still open is an array.
  EXPECT_EQ(outcome<PubkeyWrap>(unclosed), "EOF while parsing a list at line 1 column 1000005");
}

}  // namespace
}  // namespace quorvel::wire
