/*
 * Converts single values between JSON and C++ member types, with overloads chosen by the type of
 * the member. read_field takes the value from the lexer and reports failure through it, field_from
 * takes an already parsed Value and puts the reason into a string, and write_field appends compact
 * JSON. Two integer templates, one for each way of reading, apply the same range checks and
 * wording. Integer members refuse floats, while a double member accepts integers.
 */
#include "wire/field_io.hpp"

#include <limits>

#include "wire/error_text.hpp"
#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire::detail {
namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";

// An empty name means that the member sets no override, so the overload's own type name is used.
std::string_view or_default(std::string_view name, std::string_view fallback) {
  return name.empty() ? fallback : name;
}

// Looks at the first character only: anything else is a type error, while a malformed number
// starting with a minus or digit is left to read_number to report.
bool starts_number(int c) { return c == '-' || (c >= '0' && c <= '9'); }

// Reads a number where an integer of [min, max] is expected and reports the way the reading
// rules ask: floats are of the wrong type, integers outside the range of the wrong value.
template <class Int>
bool read_integer(Lexer& lx, Int& out, std::string_view name) {
  const int c = lx.skip_whitespace();
  // A negative character means the end of the text, which gets its own message instead of a type
  // error.
  if (c < 0) return lx.fail_peek(std::string(kEofValue));
  if (!starts_number(c)) return lx.fail_invalid_type(name);
  Number n;
  if (!lx.read_number(n)) return false;
  switch (n.kind) {
    case Number::Kind::unsigned_integer:
      // Compared in 64 bits before narrowing: 4294967296 for a u32 is refused here, where the cast
      // alone would turn it into 0.
      if (n.u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
        return lx.fail_here(invalid_value(found_integer(n.u), name));
      }
      out = static_cast<Int>(n.u);
      return true;
    case Number::Kind::signed_integer:
      if constexpr (std::is_signed_v<Int>) {
        out = static_cast<Int>(n.i);
        return true;
      } else {
        // An unsigned target names the refused number: -1 for a u32 gives "invalid value: integer
        // `-1`, expected u32".
        return lx.fail_here(invalid_value(found_integer(n.i), name));
      }
    case Number::Kind::floating:
      // The kind decides and not the value, so a floating number is refused even when it is whole.
      return lx.fail_here(invalid_type(found_float(n.d), name));
  }
  return false;
}

// The counterpart of read_integer for a parsed value. It writes out only on success and error only
// on failure, so callers must check the result before using either.
template <class Int>
bool integer_from(const Value& v, Int& out, std::string_view name, std::string& error) {
  if (v.is_unsigned()) {
    if (v.as_unsigned() > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      error = invalid_value(found_integer(v.as_unsigned()), name);
      return false;
    }
    out = static_cast<Int>(v.as_unsigned());
    return true;
  }
  if (v.is_signed()) {
    // The overloads below pass int64_t as their only signed type, so the cast loses nothing; a
    // narrower signed type would need a range check like the one above.
    if constexpr (std::is_signed_v<Int>) {
      out = static_cast<Int>(v.as_signed());
      return true;
    } else {
      error = invalid_value(found_integer(v.as_signed()), name);
      return false;
    }
  }
  // Floats end here together with the non-numbers: 1.5 gives "invalid type: floating point `1.5`,
  // expected u32".
  error = invalid_type(found(v), name);
  return false;
}

}  // namespace

bool read_field(Lexer& lx, std::string& out, std::string_view type_name) {
  const int c = lx.skip_whitespace();
  if (c == '"') return lx.read_string(out);
  if (c < 0) return lx.fail_peek(std::string(kEofValue));
  return lx.fail_invalid_type(or_default(type_name, "a string"));
}

bool read_field(Lexer& lx, bool& out, std::string_view type_name) {
  const int c = lx.skip_whitespace();
  if (c == 't') {
    // Set before the rest of the word is checked, so out counts only if the call returns true.
    out = true;
    return lx.read_literal("true");
  }
  if (c == 'f') {
    out = false;
    return lx.read_literal("false");
  }
  if (c < 0) return lx.fail_peek(std::string(kEofValue));
  return lx.fail_invalid_type(or_default(type_name, "a boolean"));
}

bool read_field(Lexer& lx, std::uint32_t& out, std::string_view type_name) {
  return read_integer(lx, out, or_default(type_name, "u32"));
}

bool read_field(Lexer& lx, std::uint64_t& out, std::string_view type_name) {
  return read_integer(lx, out, or_default(type_name, "u64"));
}

bool read_field(Lexer& lx, std::int64_t& out, std::string_view type_name) {
  return read_integer(lx, out, or_default(type_name, "i64"));
}

bool read_field(Lexer& lx, double& out, std::string_view type_name) {
  const int c = lx.skip_whitespace();
  if (c < 0) return lx.fail_peek(std::string(kEofValue));
  if (!starts_number(c)) return lx.fail_invalid_type(or_default(type_name, "f64"));
  Number n;
  if (!lx.read_number(n)) return false;
  switch (n.kind) {
    // Integers above 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case Number::Kind::unsigned_integer: out = static_cast<double>(n.u); break;
    case Number::Kind::signed_integer: out = static_cast<double>(n.i); break;
    case Number::Kind::floating: out = n.d; break;
  }
  return true;
}

// The type name is ignored, because a free value has no expected type to report.
bool read_field(Lexer& lx, Value& out, std::string_view) { return read_free_value(lx, out); }

bool field_from(const Value& v, std::string& out, std::string_view type_name, std::string& error) {
  if (v.is_string()) {
    out = v.as_string();
    return true;
  }
  error = invalid_type(found(v), or_default(type_name, "a string"));
  return false;
}

bool field_from(const Value& v, bool& out, std::string_view type_name, std::string& error) {
  if (v.is_bool()) {
    out = v.as_bool();
    return true;
  }
  error = invalid_type(found(v), or_default(type_name, "a boolean"));
  return false;
}

// Bytes have an overload for parsed values only. 256 is refused with "invalid value: integer
// `256`, expected u8".
bool field_from(const Value& v, std::uint8_t& out, std::string_view type_name, std::string& error) {
  return integer_from(v, out, or_default(type_name, "u8"), error);
}

bool field_from(const Value& v, std::uint32_t& out, std::string_view type_name, std::string& error) {
  return integer_from(v, out, or_default(type_name, "u32"), error);
}

bool field_from(const Value& v, std::uint64_t& out, std::string_view type_name, std::string& error) {
  return integer_from(v, out, or_default(type_name, "u64"), error);
}

bool field_from(const Value& v, std::int64_t& out, std::string_view type_name, std::string& error) {
  return integer_from(v, out, or_default(type_name, "i64"), error);
}

bool field_from(const Value& v, double& out, std::string_view type_name, std::string& error) {
  if (v.is_unsigned()) out = static_cast<double>(v.as_unsigned());
  else if (v.is_signed()) out = static_cast<double>(v.as_signed());
  else if (v.is_double()) out = v.as_double();
  else {
    error = invalid_type(found(v), or_default(type_name, "f64"));
    return false;
  }
  return true;
}

// Has no failure case, so the error string is left untouched.
bool field_from(const Value& v, Value& out, std::string_view, std::string&) {
  out = v;
  return true;
}

void write_field(std::string& out, const std::string& v) { append_string(out, v); }
void write_field(std::string& out, bool v) { out += v ? "true" : "false"; }
// Widened explicitly, because a 32-bit argument would be ambiguous between the two 64-bit
// overloads of append_integer.
void write_field(std::string& out, std::uint32_t v) { append_integer(out, std::uint64_t{v}); }
void write_field(std::string& out, std::uint64_t v) { append_integer(out, v); }
void write_field(std::string& out, std::int64_t v) { append_integer(out, v); }
// NaN and the infinities are written as null, which the double readers above refuse, so such a
// member does not survive a round trip.
void write_field(std::string& out, double v) { append_float(out, v); }
void write_field(std::string& out, const Value& v) { append_value(out, v); }

}  // namespace quorvel::wire::detail
