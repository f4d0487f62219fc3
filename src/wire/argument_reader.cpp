/*
 * Each reader only names a result type and hands the value to read_argument, so the conversion
 * rules and the error wording come from the record templates; read_any_argument alone bypasses
 * them and has no failure case.
 */
#include "wire/argument_reader.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

Result<std::string> read_text_argument(const Value& value) { return read_argument<std::string>(value); }

Result<std::optional<std::string>> read_optional_text_argument(const Value& value) {
  return read_argument<std::optional<std::string>>(value);
}

Result<bool> read_boolean_argument(const Value& value) { return read_argument<bool>(value); }

Result<std::uint32_t> read_u32_argument(const Value& value) { return read_argument<std::uint32_t>(value); }

Result<std::int64_t> read_i64_argument(const Value& value) { return read_argument<std::int64_t>(value); }

Result<std::uint64_t> read_u64_argument(const Value& value) { return read_argument<std::uint64_t>(value); }

Result<std::vector<std::string>> read_text_list_argument(const Value& value) {
  return read_argument<std::vector<std::string>>(value);
}

Result<std::vector<std::uint8_t>> read_bytes_argument(const Value& value) {
  return read_argument<std::vector<std::uint8_t>>(value);
}

// The const reference is copied into a successful Result, so a null passes through as a value and
// not as an error.
Result<Value> read_any_argument(const Value& value) { return value; }

}  // namespace quorvel::wire
