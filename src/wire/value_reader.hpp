#pragma once
// Reading a whole JSON document into a free value.

#include <string_view>

#include "base/result.hpp"
#include "wire/lexer.hpp"
#include "wire/value.hpp"

namespace quorvel::wire {

// The document as one free value; the error text ends with " at line {} column {}".
// A key given twice keeps its later value. Arrays and objects nest at most 127 deep.
Result<Value> parse_value(std::string_view document, Input input = Input::bytes);

// The value at the lexer's position (leading whitespace allowed), for readers that hold a free
// value inside a record.
bool read_free_value(Lexer& lexer, Value& out);

}  // namespace quorvel::wire
