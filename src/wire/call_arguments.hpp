#pragma once
// The arguments of a call of the page, read from their JSON text. A member whose value is an
// array of byte values (integers 0-255: the content of a file the page uploads) is kept packed,
// one byte per element, instead of one free value per element, which would take some forty times
// the memory; every other member is a free value, exactly as parse_value reads it. The text is
// read in one pass either way, and a text that parse_value refuses is refused with the same error.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "wire/lexer.hpp"
#include "wire/value.hpp"

namespace quorvel::wire {

struct CallArguments {
  // The arguments without the packed members: an object, unless the page sent something else.
  Value value;
  // The packed members by key, each absent from `value`. A key given twice keeps its later
  // value, in whichever of the two places that ends up.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> byte_arrays;

  // The packed member `key`, or nullptr.
  std::vector<std::uint8_t>* find_bytes(std::string_view key);
  const std::vector<std::uint8_t>* find_bytes(std::string_view key) const;
};

// The arguments as one free value, the packed members unpacked: for hosts that look at the JSON
// itself (tests, tools); the commands read the packed form.
Value unpacked_value(const CallArguments& arguments);

// The arguments of a call in whichever form its front end has them: the page's JSON object read as
// CallArguments (byte arrays packed), a free value from an in-process caller, or a raw byte payload,
// which the shell's protocol allows and every command that reads a key refuses.
using InvokeArguments = std::variant<Value, std::vector<std::uint8_t>, CallArguments>;

// The arguments as one free value (packed byte arrays unpacked), or null for a raw payload.
inline Value arguments_value(const InvokeArguments& arguments) {
  if (const auto* value = std::get_if<Value>(&arguments)) return *value;
  if (const auto* call = std::get_if<CallArguments>(&arguments)) return unpacked_value(*call);
  return Value();
}

// The whole text as the arguments of one call; the error text ends with " at line {} column {}".
Result<CallArguments> parse_call_arguments(std::string_view text, Input input = Input::bytes);

// The arguments at the lexer's position, for a reader that finds them inside a larger document.
bool read_call_arguments(Lexer& lexer, CallArguments& out);

}  // namespace quorvel::wire
