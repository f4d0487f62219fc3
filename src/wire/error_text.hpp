#pragma once
// The texts of reading errors, built in one place: the document reader, the argument reader and
// the command dispatcher all report with these exact words.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "wire/value.hpp"

namespace quorvel::wire {

// "invalid type: {found}, expected {expected}"
std::string invalid_type(std::string_view found, std::string_view expected);
// "invalid value: {found}, expected {expected}"
std::string invalid_value(std::string_view found, std::string_view expected);
// "missing field `{key}`"
std::string missing_field(std::string_view key);
// "duplicate field `{key}`"
std::string duplicate_field(std::string_view key);
// "invalid length {n}, expected {expected}"
std::string invalid_length(std::size_t n, std::string_view expected);

// How a value that was found is named inside "invalid type" and "invalid value" errors.
std::string found_null();
std::string found_boolean(bool b);
std::string found_integer(std::uint64_t u);
std::string found_integer(std::int64_t i);
std::string found_float(double d);
std::string found_string(std::string_view text);
std::string found_sequence();
std::string found_map();
std::string found(const Value& value);

// "struct {name}" and "struct {name} with {n} elements" (or "with 1 element").
std::string expecting_struct(std::string_view name);
std::string struct_length(std::string_view name, std::size_t members);

// The expected text of an argument array that holds more elements than its record has members.
inline constexpr std::string_view kFewerElementsInArray = "fewer elements in array";

// "{message} at line {line} column {column}"
std::string with_position(std::string_view message, std::size_t line, std::size_t column);

}  // namespace quorvel::wire
