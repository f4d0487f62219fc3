/*
 * Builds the wording of reading errors as plain strings, without touching a lexer. The found_
 * functions describe the offending value, and found() picks one of them by the type a Value holds;
 * the result is the first argument of invalid_type and invalid_value. with_position adds the place
 * as a separate last step, so the same message also serves callers that have no position.
 */
#include "wire/error_text.hpp"

#include <variant>

#include "wire/json_writer.hpp"

namespace quorvel::wire {
namespace {

// Messages with fewer than four parts pass empty ones, which add nothing. Reserving the summed
// length first keeps the appends from reallocating.
std::string join(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size() + d.size());
  out.append(a).append(b).append(c).append(d);
  return out;
}

void append_hex(std::string& out, unsigned code) {
  constexpr char kHex[] = "0123456789abcdef";
  char buf[8];
  int n = 0;
  do {
    buf[n++] = kHex[code & 0xF];
    code >>= 4;
  } while (code != 0);
  out += "\\u{";
  while (n > 0) out.push_back(buf[--n]);
  out.push_back('}');
}

}  // namespace

std::string invalid_type(std::string_view found, std::string_view expected) {
  return join("invalid type: ", found, ", expected ", expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return join("invalid value: ", found, ", expected ", expected);
}

std::string missing_field(std::string_view key) { return join("missing field `", key, "`", ""); }

std::string duplicate_field(std::string_view key) { return join("duplicate field `", key, "`", ""); }

std::string invalid_length(std::size_t n, std::string_view expected) {
  return join("invalid length ", std::to_string(n), ", expected ", expected);
}

std::string found_null() { return "null"; }

std::string found_boolean(bool b) { return b ? "boolean `true`" : "boolean `false`"; }

std::string found_integer(std::uint64_t u) {
  std::string out = "integer `";
  append_integer(out, u);
  out.push_back('`');
  return out;
}

std::string found_integer(std::int64_t i) {
  std::string out = "integer `";
  append_integer(out, i);
  out.push_back('`');
  return out;
}

std::string found_float(double d) {
  std::string out = "floating point `";
  append_float(out, d);
  out.push_back('`');
  return out;
}

// The text between double quotes, with quotes and backslashes escaped and the unprintable
// characters (C0 controls, DEL, the C1 controls U+0080..U+009F) shown as escapes.
std::string found_string(std::string_view text) {
  std::string out = "string \"";
  out.reserve(out.size() + text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      // Inside this switch, continue moves on to the next byte of the text, while break leads to
      // the checks below.
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      append_hex(out, c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      append_hex(out, static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  return out;
}

std::string found_sequence() { return "sequence"; }

std::string found_map() { return "map"; }

std::string found(const Value& value) {
  // The last branch takes whatever the earlier ones did not match, so a new alternative in Value
  // would be reported as a map until it gets its own branch.
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>) return found_null();
        else if constexpr (std::is_same_v<T, bool>) return found_boolean(v);
        else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) return found_integer(v);
        else if constexpr (std::is_same_v<T, double>) return found_float(v);
        else if constexpr (std::is_same_v<T, std::string>) return found_string(v);
        else if constexpr (std::is_same_v<T, Array>) return found_sequence();
        else return found_map();
      },
      value.storage());
}

std::string expecting_struct(std::string_view name) { return join("struct ", name, "", ""); }

std::string struct_length(std::string_view name, std::size_t members) {
  std::string out = join("struct ", name, " with ", std::to_string(members));
  // Only a count of one takes the singular; zero gives "with 0 elements".
  out += members == 1 ? " element" : " elements";
  return out;
}

std::string with_position(std::string_view message, std::size_t line, std::size_t column) {
  std::string out;
  // The fixed words take 17 of the 32 extra characters, which leaves 15 for the digits of both
  // numbers; longer ones only cost a reallocation.
  out.reserve(message.size() + 32);
  out.append(message).append(" at line ").append(std::to_string(line)).append(" column ").append(
      std::to_string(column));
  return out;
}

}  // namespace quorvel::wire
