#pragma once
// Converting one command argument, already parsed out of the page's JSON, into the type its
// command declares. Each reader gives the value or the reason it cannot, in the reading rules'
// words and without a position ("invalid type: string \"x\", expected u32"). Looking the key up,
// and framing the reason with the argument and command names, is the dispatcher's part. A record
// (or a list of records) reads by its member table, with read_argument<T> of record.hpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "wire/value.hpp"

namespace quorvel::wire {

Result<std::string> read_text_argument(const Value& value);
// null reads as none; an absent key also means none, which the caller decides before calling.
Result<std::optional<std::string>> read_optional_text_argument(const Value& value);
Result<bool> read_boolean_argument(const Value& value);
Result<std::uint32_t> read_u32_argument(const Value& value);
Result<std::int64_t> read_i64_argument(const Value& value);
Result<std::uint64_t> read_u64_argument(const Value& value);
Result<std::vector<std::string>> read_text_list_argument(const Value& value);
// An array of integers from 0 to 255.
Result<std::vector<std::uint8_t>> read_bytes_argument(const Value& value);
// Any value, unchanged.
Result<Value> read_any_argument(const Value& value);

}  // namespace quorvel::wire
