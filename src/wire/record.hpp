#pragma once
// Records: plain structs described by one member table each, which drives the document reader,
// the argument reader and the writer alike.
//
//   struct PubkeyWrap { std::string public_key; };
//   template <> struct Wire<PubkeyWrap> {
//     static constexpr std::string_view name = "PubkeyWrap";
//     static constexpr auto members = std::tuple{member("public_key", &PubkeyWrap::public_key)};
//   };
//
// A record reads from its object form (members in any order, unknown keys passed over) or its
// array form (members in declaration order) and is written as its object, every member in
// declaration order. Defaults are the struct's own member initializers.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/result.hpp"
#include "wire/lexer.hpp"
#include "wire/value.hpp"

namespace quorvel::wire {

// What a member reads as when it is not given.
enum class Absence : std::uint8_t {
  required,            // reading fails
  defaulted,           // the member keeps its initial value
  optional,            // absent from the object form reads as empty; the array form must reach it
  optional_defaulted,  // absent in either form (also when the array form ends before it) reads as empty
};

template <class R, class F>
struct Member {
  std::string_view key;
  F R::*field;
  Absence absence;
  // How errors name the member's type when it differs from the type's own name ("usize").
  std::string_view type_name;
};

template <class R, class F>
constexpr Member<R, F> member(std::string_view key, F R::*field, Absence absence = Absence::required,
                              std::string_view type_name = {}) {
  return {key, field, absence, type_name};
}

// Specialised once per record with its `name` and its `members` table.
template <class T>
struct Wire;

template <class T>
concept Record = requires {
  { Wire<T>::name } -> std::convertible_to<std::string_view>;
  Wire<T>::members;
};

// --- The record operations. Each record's own source file instantiates them for that record.

// A whole document holding the record; the error text carries " at line {} column {}".
template <Record T>
Result<T> read_json(std::string_view document, Input input = Input::bytes);

// The record from a value already parsed (a command argument); the error text has no position.
template <class T>
Result<T> read_argument(const Value& value);

// The record's compact JSON, appended.
template <Record T>
void append_json(std::string& out, const T& record);

template <Record T>
std::string write_json(const T& record) {
  std::string out;
  append_json(out, record);
  return out;
}

// A list of records as a JSON array: "[" the elements separated by "," "]".
template <Record T>
void append_json(std::string& out, const std::vector<T>& records) {
  out.push_back('[');
  bool first = true;
  for (const auto& record : records) {
    if (!first) out.push_back(',');
    first = false;
    append_json(out, record);
  }
  out.push_back(']');
}

template <Record T>
std::string write_json(const std::vector<T>& records) {
  std::string out;
  append_json(out, records);
  return out;
}

}  // namespace quorvel::wire
