#pragma once
// Reading a document and getting either its written-back form or its error, as one text each,
// so that tables of cases can compare with one string.

#include <string>
#include <string_view>

#include "wire/record_io.hpp"

namespace quorvel::wire::testing {

// "ok: <written JSON>" or the error text.
template <class T>
std::string outcome(std::string_view document, Input input = Input::bytes) {
  auto r = read_json<T>(document, input);
  if (!r) return r.error();
  return "ok: " + write_json(*r);
}

template <class T>
std::string argument_outcome(const Value& value) {
  auto r = read_argument<T>(value);
  if (!r) return r.error();
  if constexpr (Record<T>) return "ok: " + write_json(*r);
  else {
    std::string out = "ok: ";
    detail::write_field(out, *r);
    return out;
  }
}

}  // namespace quorvel::wire::testing
