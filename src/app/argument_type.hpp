#pragma once
// What a command reads of the page's arguments: each argument's key and type, in reading order.
//
// The types of the page's plain values are named here; a record (an order line, a receipt's
// booking) is read by its own member table, so the area that owns the record declares it:
//
//   {"belegId", ArgumentType::u64}
//   argument<Kontierung>("kontierung")
//
// The first argument in a command's order that cannot be read refuses the call.

#include <any>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "wire/record.hpp"
#include "wire/value.hpp"

namespace quorvel::app {

// How an argument is read from the JSON value under its key.
enum class ArgumentType {
  text,           // a string
  optional_text,  // a string, null, or the key absent (both mean none)
  boolean,        // true or false
  u32,            // an integer from 0 to 4294967295
  i64,            // an integer from -2^63 to 2^63-1
  u64,            // an integer from 0 to 2^64-1
  texts,          // an array of strings
  bytes,          // an array of integers from 0 to 255
  any,            // any value, passed on unchanged
  record,         // a record, or a list of records, by its member table
};

// One argument's value, by its ArgumentType (in the same order). A record is held as itself.
using ArgumentValue = std::variant<std::string,                // text
                                   std::optional<std::string>, // optional_text
                                   bool,                       // boolean
                                   std::uint32_t,              // u32
                                   std::int64_t,               // i64
                                   std::uint64_t,              // u64
                                   std::vector<std::string>,   // texts
                                   std::vector<std::uint8_t>,  // bytes
                                   wire::Value,                // any
                                   std::any>;                  // record

// The ArgumentType of a value held as `T`: the alternative of ArgumentValue that is `T`, or a
// record for any other type.
template <class T>
constexpr ArgumentType argument_type_of() {
  constexpr auto index = []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t found = static_cast<std::size_t>(ArgumentType::record);
    ((std::is_same_v<T, std::variant_alternative_t<I, ArgumentValue>> ? void(found = I) : void()), ...);
    return found;
  }(std::make_index_sequence<std::variant_size_v<ArgumentValue> - 1>{});
  return static_cast<ArgumentType>(index);
}

// Reads a record argument; the error is the record reader's text.
using RecordReader = Result<std::any> (*)(const wire::Value& value);

struct ArgumentSpec {
  std::string key;
  ArgumentType type;
  RecordReader read_record = nullptr;  // for `record` only
};

// The argument `key`, read as `T`: one of ArgumentValue's plain types, or a record (or a list of
// records) whose reader wire::read_argument<T> is instantiated with the record.
template <class T>
ArgumentSpec argument(std::string key) {
  constexpr ArgumentType type = argument_type_of<T>();
  if constexpr (type != ArgumentType::record) {
    return {std::move(key), type};
  } else {
    return {std::move(key), type, [](const wire::Value& value) -> Result<std::any> {
              auto read = wire::read_argument<T>(value);
              if (!read) return Err{std::move(read).error()};
              return std::any(std::move(read).value());
            }};
  }
}

}  // namespace quorvel::app
