#pragma once
// Compact JSON writing: no whitespace anywhere, texts escaped as little as JSON allows, floats in
// the shortest form that reads back to the same double. Writing cannot fail.

#include <cstdint>
#include <string>
#include <string_view>

#include "wire/value.hpp"

namespace quorvel::wire {

// A text between double quotes: `"` and `\` escaped, \b \t \n \f \r for those five controls,
// \u00XX (lower-case hex) for the other bytes below 0x20; every other byte unchanged.
void append_string(std::string& out, std::string_view text);

void append_integer(std::string& out, std::uint64_t u);
void append_integer(std::string& out, std::int64_t i);

// Shortest round-trip digits; plain with a decimal point for decimal exponents -5..15
// (100.0, 0.00001), otherwise d[.ddd]e±X (1e+16, 1.5e-7). Zero keeps its sign (-0.0);
// NaN and the infinities, which JSON cannot hold, become null.
void append_float(std::string& out, double d);

// A free value; object members in byte order of their keys (the order the Object keeps).
void append_value(std::string& out, const Value& value);
std::string write_value(const Value& value);

}  // namespace quorvel::wire
