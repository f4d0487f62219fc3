/*
 * Converts one JSON argument to the type its spec names. The switch picks the matching reader, and
 * widen brings the differing result types to the one ArgumentValue that callers receive.
 */
#include "app/argument_conversion.hpp"

#include "wire/argument_reader.hpp"

namespace quorvel::app {
namespace {

// Wraps a typed result as an ArgumentValue; a reader's error passes through unchanged, so its text
// reaches the caller as written.
template <class T>
Result<ArgumentValue> widen(Result<T> read) {
  if (!read) return Err{std::move(read).error()};
  return ArgumentValue(std::move(read).value());
}

}  // namespace

Result<ArgumentValue> convert_argument(const wire::Value& value, const ArgumentSpec& spec) {
  switch (spec.type) {
    case ArgumentType::text: return widen(wire::read_text_argument(value));
    case ArgumentType::optional_text: return widen(wire::read_optional_text_argument(value));
    case ArgumentType::boolean: return widen(wire::read_boolean_argument(value));
    case ArgumentType::u32: return widen(wire::read_u32_argument(value));
    case ArgumentType::i64: return widen(wire::read_i64_argument(value));
    case ArgumentType::u64: return widen(wire::read_u64_argument(value));
    case ArgumentType::texts: return widen(wire::read_text_list_argument(value));
    case ArgumentType::bytes: return widen(wire::read_bytes_argument(value));
    case ArgumentType::any: return widen(wire::read_any_argument(value));
    // A record has no fixed reader here: the spec brings its own, so read_record must be set for
    // this type.
    case ArgumentType::record: return widen(spec.read_record(value));
  }
  return Err{std::string("unknown argument type")};  // unreachable: the switch names every type
}

}  // namespace quorvel::app
