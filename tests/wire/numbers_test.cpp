// Number kinds, integer ranges and the float form, read from documents and from parsed values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "case_name.hpp"
#include "probe_records.hpp"
#include "read_helpers.hpp"
#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

using testing::F64Probe;
using testing::I64Probe;
using testing::outcome;
using testing::U32Probe;
using testing::U64Probe;

// Numbers are checked in four ways: read as the member v of a one-field record, refused by
// parse_value when malformed, written by append_float and read back, and parsed to a Value whose
// stored kind is compared. Member picks the record, and so the target type, for the first. Behind
// the expected results stands one rule: a point, an exponent or -0 makes a float, while a plain
// integer stays one as long as it fits 64 bits, signed if negative and unsigned otherwise, and
// beyond that becomes a float too.
enum class Member { u32, u64, i64, f64 };

struct NumberCase {
  std::string_view name;
  Member member;
  std::string_view number;
  std::string expected;  // the written value after "ok: {"v":" , or the error before its position
};

std::string read_member(Member member, const std::string& document) {
  switch (member) {
    case Member::u32: return outcome<U32Probe>(document);
    case Member::u64: return outcome<U64Probe>(document);
    case Member::i64: return outcome<I64Probe>(document);
    case Member::f64: return outcome<F64Probe>(document);
  }
  // Only a value outside the enumerators gets here; the empty string matches no expected outcome,
  // so such a case fails.
  return {};
}

// The table holds errors without their position, and this adds it. Whether an entry is an error is
// told by how it begins: "invalid" or "number" gets the column, anything else is wrapped as the
// written value. An error that begins otherwise, such as one with EOF, would be taken for a value
// here.
std::string expected_outcome(const NumberCase& c, std::size_t column) {
  if (c.expected.rfind("invalid", 0) == 0 || c.expected.rfind("number", 0) == 0) {
    return c.expected + " at line 1 column " + std::to_string(column);
  }
  return "ok: {\"v\":" + c.expected + "}";
}

class NumberKinds : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberKinds, ReadInTheirKindAndRange) {
  const auto& c = GetParam();
  const std::string document = "{\"v\":" + std::string(c.number) + "}";
  // The prefix {"v": is five bytes, and an error is reported at the number's last byte: for 1.0
  // that is 5 + 3, column 8. Errors of type and of range both wait until the whole number has been
  // read, so one formula serves both.
  EXPECT_EQ(read_member(c.member, document), expected_outcome(c, 5 + c.number.size())) << c.number;
}

// The limits are asymmetric. 9223372036854775808 still fits u64, so i64 refuses it as an integer
// out of range, but -9223372036854775809 fits no integer kind and is refused as a float. An f64
// member takes integers too and writes 7 as 7.0. Too small a float becomes zero with its sign
// kept, too large a one is an error, and a zero stays zero even with a huge exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberKinds,
    ::testing::Values(
        NumberCase{"u32_reads_zero", Member::u32, "0", "0"},
        NumberCase{"u32_reads_largest", Member::u32, "4294967295", "4294967295"},
        NumberCase{"u32_refuses_overflow", Member::u32, "4294967296",
                   "invalid value: integer `4294967296`, expected u32"},
        NumberCase{"u32_refuses_negative", Member::u32, "-1", "invalid value: integer `-1`, expected u32"},
        NumberCase{"u32_refuses_float", Member::u32, "1.0", "invalid type: floating point `1.0`, expected u32"},
        NumberCase{"u64_reads_largest", Member::u64, "18446744073709551615", "18446744073709551615"},
        NumberCase{"u64_refuses_overflow", Member::u64, "18446744073709551616",
                   "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        NumberCase{"u64_refuses_negative", Member::u64, "-1", "invalid value: integer `-1`, expected u64"},
        NumberCase{"u64_refuses_negative_zero", Member::u64, "-0", "invalid type: floating point `-0.0`, expected u64"},
        NumberCase{"u64_refuses_float", Member::u64, "1.0", "invalid type: floating point `1.0`, expected u64"},
        NumberCase{"u64_refuses_exponent", Member::u64, "1e2", "invalid type: floating point `100.0`, expected u64"},
        NumberCase{"u64_refuses_capital_exponent", Member::u64, "1E2",
                   "invalid type: floating point `100.0`, expected u64"},
        NumberCase{"u64_refuses_out_of_range", Member::u64, "1e400", "number out of range"},
        NumberCase{"i64_reads_largest", Member::i64, "9223372036854775807", "9223372036854775807"},
        NumberCase{"i64_reads_smallest", Member::i64, "-9223372036854775808", "-9223372036854775808"},
        NumberCase{"i64_refuses_overflow", Member::i64, "9223372036854775808",
                   "invalid value: integer `9223372036854775808`, expected i64"},
        NumberCase{"i64_refuses_underflow", Member::i64, "-9223372036854775809",
                   "invalid type: floating point `-9.223372036854776e+18`, expected i64"},
        NumberCase{"i64_reads_negative", Member::i64, "-500", "-500"},
        NumberCase{"i64_refuses_float", Member::i64, "12.0", "invalid type: floating point `12.0`, expected i64"},
        NumberCase{"f64_reads_integer", Member::f64, "7", "7.0"},
        NumberCase{"f64_reads_negative_integer", Member::f64, "-7", "-7.0"},
        NumberCase{"f64_reads_trailing_zero", Member::f64, "12.50", "12.5"},
        NumberCase{"f64_reads_negative_zero", Member::f64, "-0", "-0.0"},
        NumberCase{"f64_reads_underflow_as_zero", Member::f64, "1e-400", "0.0"},
        NumberCase{"f64_reads_negative_underflow_as_negative_zero", Member::f64, "-1e-400", "-0.0"},
        NumberCase{"f64_reads_long_underflow_as_zero", Member::f64,
                   "0.000000000000000000000000000000000000000000000000001e-300", "0.0"},
        NumberCase{"f64_refuses_out_of_range", Member::f64, "1e400", "number out of range"},
        NumberCase{"f64_refuses_negative_out_of_range", Member::f64, "-1e400", "number out of range"},
        NumberCase{"f64_reads_long_integer", Member::f64, "100000000000000000000000000000", "1e+29"},
        NumberCase{"f64_reads_fraction", Member::f64, "1234567.891", "1234567.891"},
        NumberCase{"f64_reads_smallest_normal", Member::f64, "2.2250738585072014e-308", "2.2250738585072014e-308"},
        NumberCase{"f64_reads_largest", Member::f64, "1.7976931348623157e308", "1.7976931348623157e+308"},
        NumberCase{"f64_refuses_huge_exponent", Member::f64, "1e99999999999999999999", "number out of range"},
        NumberCase{"f64_reads_zero_with_huge_exponent", Member::f64, "0e99999999999999999999", "0.0"}),
    quorvel::testing::CaseName());

struct SyntaxCase {
  std::string_view name;
  std::string_view document;
  std::string expected;
};

class NumberSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(NumberSyntax, FailsWithItsText) {
  auto r = parse_value(GetParam().document);
  // Stops here if the text was accepted, because a successful result has no error to compare.
  ASSERT_FALSE(r) << GetParam().document;
  EXPECT_EQ(r.error(), GetParam().expected) << GetParam().document;
}

// Where the number ends decides the message. In 1x the 1 is complete, so x is trailing characters,
// while in 1.x a digit is due after the point and x makes the number invalid. Text that ends after
// a point or an exponent is an EOF error at its last byte, yet a lone minus is an invalid number.
// In [1e400] the number fills columns 2 to 6, hence column 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberSyntax,
    ::testing::Values(
        SyntaxCase{"lone_minus", "-", "invalid number at line 1 column 1"},
        SyntaxCase{"minus_before_letter", "-x", "invalid number at line 1 column 2"},
        SyntaxCase{"leading_zero", "01", "invalid number at line 1 column 2"},
        SyntaxCase{"negative_leading_zero", "-01", "invalid number at line 1 column 3"},
        SyntaxCase{"end_after_point", "1.", "EOF while parsing a value at line 1 column 2"},
        SyntaxCase{"end_after_exponent", "1e", "EOF while parsing a value at line 1 column 2"},
        SyntaxCase{"end_after_exponent_sign", "1e+", "EOF while parsing a value at line 1 column 3"},
        SyntaxCase{"letter_after_point", "1.x", "invalid number at line 1 column 3"},
        SyntaxCase{"exponent_after_point", "1.e5", "invalid number at line 1 column 3"},
        SyntaxCase{"letter_in_exponent", "1ex", "invalid number at line 1 column 3"},
        SyntaxCase{"letter_after_exponent_sign", "1e+x", "invalid number at line 1 column 4"},
        SyntaxCase{"plus_sign", "+1", "expected value at line 1 column 1"},
        SyntaxCase{"leading_point", ".5", "expected value at line 1 column 1"},
        SyntaxCase{"letter_after_number", "1x", "trailing characters at line 1 column 2"},
        SyntaxCase{"out_of_range_in_array", "[1e400]", "number out of range at line 1 column 6"}),
    quorvel::testing::CaseName());

struct FloatCase {
  std::string_view name;
  double value;
  std::string_view written;
};

class FloatForm : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatForm, IsShortestAndLaidOutByExponent) {
  std::string out;
  append_float(out, GetParam().value);
  EXPECT_EQ(out, GetParam().written);
  // Whatever is written as a number reads back as exactly the same double.
  if (out != "null") {
    auto back = parse_value(out);
    ASSERT_TRUE(back) << out;
    // Fails if a whole number loses its .0, since 100 would read back as an integer.
    ASSERT_TRUE(back->is_double()) << out;
    // -0.0 == 0.0 is true, so comparing the values alone would not notice a lost sign.
    EXPECT_EQ(std::signbit(back->as_double()), std::signbit(GetParam().value));
    EXPECT_EQ(back->as_double(), GetParam().value);
  }
}

// The switch of layout lies between 1e15, written with all its zeros, and 1e16, and at the small
// end between 1e-5 and 1e-6. The full form gets .0 when the number is whole; the exponent form
// does not, and shows a plus for positive exponents. 0.1 + 0.2 needs 17 significant digits to tell
// it from 0.3. NaN and the infinities have no JSON number and become null, which is why they skip
// the read-back.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatForm,
    ::testing::Values(
        FloatCase{"tenth", 0.1, "0.1"},
        FloatCase{"hundred_keeps_point_zero", 100.0, "100.0"},
        FloatCase{"three_keeps_point_zero", 3.0, "3.0"},
        FloatCase{"twelve_and_a_half", 12.5, "12.5"},
        FloatCase{"ten_to_15_in_full", 1e15, "1000000000000000.0"},
        FloatCase{"ten_to_16_with_exponent", 1e16, "1e+16"},
        FloatCase{"ten_to_minus_5_in_full", 1e-5, "0.00001"},
        FloatCase{"ten_to_minus_6_with_exponent", 1e-6, "1e-6"},
        FloatCase{"small_fraction_with_exponent", 1.5e-7, "1.5e-7"},
        FloatCase{"large_with_exponent", 2.5e20, "2.5e+20"},
        FloatCase{"ten_to_21_with_exponent", 1e21, "1e+21"},
        FloatCase{"many_digits", 1234567.891, "1234567.891"},
        FloatCase{"quarter", 0.25, "0.25"},
        FloatCase{"zero", 0.0, "0.0"},
        FloatCase{"negative_zero", -0.0, "-0.0"},
        FloatCase{"negative_twelve_and_a_half", -12.5, "-12.5"},
        FloatCase{"smallest_subnormal", 5e-324, "5e-324"},
        FloatCase{"largest", 1.7976931348623157e308, "1.7976931348623157e+308"},
        FloatCase{"sixteen_significant_digits", 123456789012345.6, "123456789012345.6"},
        FloatCase{"tenth_plus_fifth", 0.1 + 0.2, "0.30000000000000004"},
        FloatCase{"nan_as_null", std::numeric_limits<double>::quiet_NaN(), "null"},
        FloatCase{"infinity_as_null", std::numeric_limits<double>::infinity(), "null"},
        FloatCase{"negative_infinity_as_null", -std::numeric_limits<double>::infinity(), "null"}),
    quorvel::testing::CaseName());

TEST(FreeValueNumbers, KeepTheirKind) {
  struct Case {
    std::string_view document;
    Value expected;
  };
  const Case cases[] = {
      {"100", Value(std::uint64_t{100})},
      {"1e2", Value(100.0)},
      {"100.0", Value(100.0)},
      {"-0", Value(-0.0)},
      {"-5", Value(std::int64_t{-5})},
      {"18446744073709551615", Value(std::uint64_t{18446744073709551615ULL})},
      {"18446744073709551616", Value(18446744073709551616.0)},
      {"-9223372036854775808", Value(std::numeric_limits<std::int64_t>::min())},
  };
  for (const auto& c : cases) {
    auto r = parse_value(c.document);
    ASSERT_TRUE(r) << c.document;
    // Needed beside the text comparison: a signed and an unsigned 100 would be written alike, so
    // only the index of the stored alternative tells them apart.
    EXPECT_EQ(r->storage().index(), c.expected.storage().index()) << c.document;
    EXPECT_EQ(write_value(*r), write_value(c.expected)) << c.document;
  }
  // Looks at the parsed double itself, whereas the loop sees the sign only through the writer.
  EXPECT_TRUE(std::signbit(parse_value("-0")->as_double()));
}

}  // namespace
}  // namespace quorvel::wire
