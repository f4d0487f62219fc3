// Command arguments read from values the page's JSON already became: no positions, keys in byte
// order, and the same texts as whole documents. (The records that are arguments, an order's lines
// and a receipt's booking, are read in the suites of their areas.)
#include <gtest/gtest.h>

#include "case_name.hpp"
#include "read_helpers.hpp"
#include "wire/argument_reader.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

// Each case parses a JSON text into a Value, hands that to the argument reader its type word
// picks, and compares the outcome as one string. json makes the Value, read_as picks the reader,
// shown turns a Result into text, and the one parameterised test joins them. Success begins with
// "ok:" followed by the value, failure is the bare error, so accepting what should be refused
// shows up as a plain mismatch. The errors hold no line or column, since a reader is given a Value
// and not its text.
Value json(std::string_view text) {
  auto r = parse_value(text);
  // EXPECT is used because gtest's ASSERT macros return void and cannot stand in a function that
  // returns a value, so a failed parse still has to yield some Value.
  EXPECT_TRUE(r) << text;
  return r ? *r : Value();
}

template <class T>
std::string shown(const Result<T>& r) {
  if (!r) return r.error();
  std::string out = "ok: ";
  // The branch not taken is discarded for each T, so a Record needs only append_json and other
  // types only write_field; with a plain if, both calls would have to compile for each type.
  if constexpr (Record<T>) append_json(out, *r);
  else detail::write_field(out, *r);
  return out;
}

struct Case {
  std::string_view name;
  std::string_view type;
  std::string_view argument;
  std::string expected;
};

// A word missing from this chain yields "unknown type", which no case expects, so a misspelt type
// fails instead of passing unnoticed.
std::string read_as(std::string_view type, const Value& v) {
  if (type == "text") return shown(read_text_argument(v));
  if (type == "optional text") return shown(read_optional_text_argument(v));
  if (type == "boolean") return shown(read_boolean_argument(v));
  if (type == "u32") return shown(read_u32_argument(v));
  if (type == "i64") return shown(read_i64_argument(v));
  if (type == "u64") return shown(read_u64_argument(v));
  if (type == "texts") return shown(read_text_list_argument(v));
  // Bytes are laid out here rather than by shown: each number brings its own leading space, so
  // [0,255,7] gives "ok: 0 255 7" and an empty list leaves "ok:" with nothing after it.
  if (type == "bytes") {
    auto r = read_bytes_argument(v);
    if (!r) return r.error();
    std::string out = "ok:";
    for (auto b : *r) out += " " + std::to_string(b);
    return out;
  }
  if (type == "any") return shown(read_any_argument(v));
  return "unknown type";
}

class ArgumentReading : public ::testing::TestWithParam<Case> {};

TEST_P(ArgumentReading, GivesTheValueOrTheReason) {
  const auto& c = GetParam();
  EXPECT_EQ(read_as(c.type, json(c.argument)), c.expected) << c.type << " " << c.argument;
}

// The kind a number was parsed to decides its error. 4294967296 is one past the u32 range but
// still an integer, so it is an invalid value; 2024.0 is a float and an invalid type, though its
// fraction is zero. 18446744073709551616 exceeds even u64, so it is already a float when the
// reader sees it, and -0 is one too.
INSTANTIATE_TEST_SUITE_P(
    Scalars, ArgumentReading,
    ::testing::Values(
        Case{"text_reads_escaped_quote", "text", R"("a\"b")", R"(ok: "a\"b")"},
        Case{"text_refuses_null", "text", "null", "invalid type: null, expected a string"},
        Case{"text_refuses_array", "text", "[]", "invalid type: sequence, expected a string"},
        Case{"text_refuses_object", "text", "{}", "invalid type: map, expected a string"},
        Case{"optional_text_reads_null", "optional text", "null", "ok: null"},
        Case{"optional_text_reads_text", "optional text", R"("x")", R"(ok: "x")"},
        Case{"optional_text_refuses_boolean", "optional text", "false",
             "invalid type: boolean `false`, expected a string"},
        Case{"boolean_reads_true", "boolean", "true", "ok: true"},
        Case{"boolean_refuses_integer", "boolean", "1", "invalid type: integer `1`, expected a boolean"},
        Case{"u32_reads_largest", "u32", "4294967295", "ok: 4294967295"},
        Case{"u32_refuses_overflow", "u32", "4294967296", "invalid value: integer `4294967296`, expected u32"},
        Case{"u32_refuses_negative", "u32", "-1", "invalid value: integer `-1`, expected u32"},
        Case{"u32_refuses_string", "u32", R"("2024")", R"(invalid type: string "2024", expected u32)"},
        Case{"u32_refuses_float", "u32", "2024.0", "invalid type: floating point `2024.0`, expected u32"},
        Case{"i64_reads_smallest", "i64", "-9223372036854775808", "ok: -9223372036854775808"},
        Case{"i64_refuses_overflow", "i64", "9223372036854775808",
             "invalid value: integer `9223372036854775808`, expected i64"},
        Case{"i64_refuses_exponent", "i64", "1e2", "invalid type: floating point `100.0`, expected i64"},
        Case{"i64_refuses_negative_zero", "i64", "-0", "invalid type: floating point `-0.0`, expected i64"},
        Case{"u64_reads_largest", "u64", "18446744073709551615", "ok: 18446744073709551615"},
        Case{"u64_refuses_negative", "u64", "-1", "invalid value: integer `-1`, expected u64"},
        Case{"u64_refuses_overflow", "u64", "18446744073709551616",
             "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        Case{"texts_reads_empty_text", "texts", R"(["a",""])", R"(ok: ["a",""])"},
        Case{"texts_refuses_number", "texts", R"(["a",1])", "invalid type: integer `1`, expected a string"},
        Case{"texts_refuses_string", "texts", R"("a")", R"(invalid type: string "a", expected a sequence)"},
        Case{"bytes_reads_whole_range", "bytes", "[0,255,7]", "ok: 0 255 7"},
        Case{"bytes_reads_none", "bytes", "[]", "ok:"},
        Case{"bytes_refuses_256", "bytes", "[256]", "invalid value: integer `256`, expected u8"},
        Case{"bytes_refuses_negative", "bytes", "[-1]", "invalid value: integer `-1`, expected u8"},
        Case{"bytes_refuses_fraction", "bytes", "[1.5]", "invalid type: floating point `1.5`, expected u8"},
        Case{"bytes_refuses_base64_text", "bytes", R"("AAE=")", R"(invalid type: string "AAE=", expected a sequence)"},
        Case{"any_writes_object_keys_in_order", "any", R"({"b":[1,2.0],"a":null})", R"(ok: {"a":null,"b":[1,2.0]})"}),
    quorvel::testing::CaseName());

}  // namespace
}  // namespace quorvel::wire
