/*
 * Writes values as compact JSON, appending to a string the caller owns. append_value walks a Value
 * recursively and hands strings and numbers to the writers above it, which can also be called on
 * their own; write_value wraps the walk with a fresh string. Floats get a layout of their own, so
 * that a finite double shows a point or an exponent and stays distinct from an integer.
 */
#include "wire/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <variant>

namespace quorvel::wire {
namespace {

// 0: written as is; 1: needs an escape.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  // Indexed by byte value. Bytes from 0x80 up stay false, so UTF-8 sequences are copied unescaped,
  // as is DEL.
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case 0x08: out += "\\b"; return;
    case 0x09: out += "\\t"; return;
    case 0x0A: out += "\\n"; return;
    case 0x0C: out += "\\f"; return;
    case 0x0D: out += "\\r"; return;
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      // The array has no terminating zero, so its length must be passed.
      out.append(escape, sizeof escape);
    }
  }
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!kNeedsEscape[c]) continue;
    // Copies the plain bytes before the escaped one in a single append. For a"b this copies a,
    // then adds the escape, and the next run starts at b.
    out.append(text.data() + run, i - run);
    append_escape(out, c);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void append_integer(std::string& out, std::uint64_t u) {
  // The longest 64-bit numbers take 20 characters, sign included, so the conversion cannot run out
  // of room and its error code needs no check.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, u);
  out.append(buf, r.ptr);
}

void append_integer(std::string& out, std::int64_t i) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, i);
  out.append(buf, r.ptr);
}

void append_float(std::string& out, double d) {
  // JSON has no notation for NaN or the infinities.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  if (d == 0.0) {
    // Negative zero compares equal to 0.0, so its sign has to be asked for separately.
    out += std::signbit(d) ? "-0.0" : "0.0";
    return;
  }
  // to_chars in scientific form gives the shortest round-trip digits, laid out as
  // [-]d[.ddd]e±XX; we only move the digits and the point around.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    out.push_back('-');
    ++p;
  }
  // The shortest round-trip form of a double has at most 17 digits, so 20 slots are enough.
  char digits[20];
  std::size_t n = 0;
  while (*p != 'e') {
    if (*p != '.') digits[n++] = *p;
    ++p;
  }
  ++p;  // 'e'
  const bool negative_exponent = *p == '-';
  // The exponent carries a sign even when positive, so one character is skipped either way;
  // from_chars would not accept a plus.
  ++p;  // sign
  int exponent = 0;
  std::from_chars(p, r.ptr, exponent);
  if (negative_exponent) exponent = -exponent;

  if (exponent >= -5 && exponent <= 15) {
    // The exponent is the power of ten of the first digit. Digits 12 with exponent -4 give
    // 0.00012, with three zeros after the point; digits 15 with exponent 3 are padded to 1500.0;
    // digits 125 with exponent 1 are split after two digits into 12.5.
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, n);
    } else if (n <= static_cast<std::size_t>(exponent) + 1) {
      out.append(digits, n);
      out.append(static_cast<std::size_t>(exponent) + 1 - n, '0');
      out += ".0";
    } else {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      out.append(digits, whole);
      out.push_back('.');
      out.append(digits + whole, n - whole);
    }
    return;
  }
  // Outside that range one digit stands before the point, and a lone digit gets no point: 1.5e-7,
  // but 1e+16.
  out.push_back(digits[0]);
  if (n > 1) {
    out.push_back('.');
    out.append(digits + 1, n - 1);
  }
  out.push_back('e');
  out.push_back(negative_exponent ? '-' : '+');
  // Writing the exponent as a number drops the padding zero of to_chars, so e-07 becomes e-7.
  append_integer(out, static_cast<std::uint64_t>(negative_exponent ? -exponent : exponent));
}

void append_value(std::string& out, const Value& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
          append_integer(out, v);
        } else if constexpr (std::is_same_v<T, double>) {
          append_float(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          append_string(out, v);
        } else if constexpr (std::is_same_v<T, Array>) {
          out.push_back('[');
          bool first = true;
          for (const auto& element : v) {
            if (!first) out.push_back(',');
            first = false;
            // Each level of nesting adds a level of recursion, so the depth of the value decides
            // how much stack this takes.
            append_value(out, element);
          }
          out.push_back(']');
        } else {
          out.push_back('{');
          bool first = true;
          for (const auto& [key, element] : v) {
            if (!first) out.push_back(',');
            first = false;
            // Keys go through the same escaping as string values, so a quote inside a key cannot
            // end it early.
            append_string(out, key);
            out.push_back(':');
            append_value(out, element);
          }
          out.push_back('}');
        }
      },
      value.storage());
}

std::string write_value(const Value& value) {
  std::string out;
  append_value(out, value);
  return out;
}

}  // namespace quorvel::wire
