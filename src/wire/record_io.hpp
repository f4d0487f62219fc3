/*
 * Reads and writes a struct by walking its Wire member table at compile time. A document goes
 * through the lexer straight into the members, while a command argument is taken from a parsed
 * Value; both paths accept an object or an array and recurse through optionals, vectors and nested
 * records by overload. The two paths share the key lookup, the mask of members met and the absence
 * rules, so a change to those affects both. Reading stops at the first error, and the target may
 * then be partly filled.
 */
#pragma once
// The one reader and writer that every member table drives. Include this only in the source file
// that instantiates a record's operations (QUORVEL_WIRE_RECORD); everyone else includes the
// record's own header.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "wire/error_text.hpp"
#include "wire/field_io.hpp"
#include "wire/lexer.hpp"
#include "wire/record.hpp"

namespace quorvel::wire::detail {

// Also serves as the index that means "no such member", one past the last valid one.
template <class T>
inline constexpr std::size_t member_count = std::tuple_size_v<std::remove_cvref_t<decltype(Wire<T>::members)>>;

// The index pack lets fold expressions visit the table's entries, which differ in type and so
// cannot be looped over at run time.
template <class T>
using member_indices = std::make_index_sequence<member_count<T>>;

// Every overload is declared before any definition, so nested types resolve whatever their order.
template <class T> bool read_field(Lexer& lx, std::optional<T>& out, std::string_view type_name);
template <class T> bool read_field(Lexer& lx, std::vector<T>& out, std::string_view type_name);
template <Record T> bool read_field(Lexer& lx, T& out, std::string_view type_name);
template <class T> bool field_from(const Value& v, std::optional<T>& out, std::string_view type_name, std::string& error);
template <class T> bool field_from(const Value& v, std::vector<T>& out, std::string_view type_name, std::string& error);
template <Record T> bool field_from(const Value& v, T& out, std::string_view type_name, std::string& error);
template <class T> void write_field(std::string& out, const std::optional<T>& v);
template <class T> void write_field(std::string& out, const std::vector<T>& v);
template <Record T> void write_field(std::string& out, const T& v);

// Copies the keys into an array of one type, so that member_index can search them with an ordinary
// loop.
template <Record T, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> keys_of(std::index_sequence<I...>) {
  return {std::get<I>(Wire<T>::members).key...};
}

template <Record T>
inline constexpr auto member_keys = keys_of<T>(member_indices<T>{});

// The member whose key is `key`, or member_count<T> for a key that names none. Services send
// members mostly in declaration order, so the member after the previous one is tried first.
template <Record T>
std::size_t member_index(std::string_view key, std::size_t likely = 0) {
  constexpr auto& keys = member_keys<T>;
  // The bounds test matters: after the last member `likely` equals the member count, and after an
  // unknown key it is one more. Both fall through to the full search.
  if (likely < keys.size() && keys[likely] == key) return likely;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return i;
  }
  return keys.size();
}

// Whether the array form must reach a member. This differs from the object form, where a member
// marked optional may be left out.
constexpr bool needs_element(Absence a) { return a == Absence::required || a == Absence::optional; }

// The first required member that was not met, in declaration order; member_count<T> when none.
template <Record T, std::size_t... I>
std::size_t first_missing(std::uint64_t met, std::index_sequence<I...>) {
  // The fold stops at its first hit, which gives declaration order. For Kontierung with only
  // betrag_brutto absent, the mask is 0b10111 and the result is 3.
  std::size_t missing = member_count<T>;
  (void)((!(met >> I & 1) && std::get<I>(Wire<T>::members).absence == Absence::required ? (missing = I, true)
                                                                                         : false) || ...);
  return missing;
}

// --- Whole-document reading

template <Record T, std::size_t... I>
bool read_member_at(Lexer& lx, T& out, std::size_t index, std::index_sequence<I...>) {
  bool ok = false;
  (void)((index == I ? (ok = read_field(lx, out.*(std::get<I>(Wire<T>::members).field),
                                        std::get<I>(Wire<T>::members).type_name),
                        true)
                     : false) || ...);
  return ok;
}

// Starts behind the opening brace. Members that are not given keep what `out` already holds, so it
// must arrive freshly initialised; read_json, emplace and emplace_back provide that.
template <Record T>
bool read_object_form(Lexer& lx, T& out) {
  // The mask holds one bit per member.
  static_assert(member_count<T> <= 64);
  std::uint64_t met = 0;
  std::size_t next = 0;
  bool first = true;
  std::string scratch;
  for (;;) {
    const int more = lx.next_key(first);
    if (more < 0) return false;
    if (more == 0) break;
    std::string_view key;
    if (!lx.read_string(scratch, key)) return false;
    const std::size_t index = member_index<T>(key, next);
    // Only known keys count as duplicates; an unknown key may repeat. The test comes before the
    // colon is read, so the error position is the key's closing quote.
    if (index < member_count<T> && (met >> index & 1)) return lx.fail_here(duplicate_field(key));
    // With members in declaration order each lookup then succeeds at the first comparison.
    next = index + 1;
    if (!lx.read_colon()) return false;
    if (index == member_count<T>) {
      if (!lx.skip_value()) return false;
      continue;
    }
    met |= std::uint64_t{1} << index;
    if (!read_member_at(lx, out, index, member_indices<T>{})) return false;
  }
  // next_key leaves the brace unconsumed. Passing it first puts a missing-field error on the
  // closing brace.
  lx.bump();  // '}'
  if (const auto missing = first_missing<T>(met, member_indices<T>{}); missing < member_count<T>) {
    return lx.fail_here(missing_field(member_keys<T>[missing]));
  }
  return true;
}

template <Record T, std::size_t... I>
bool read_array_form(Lexer& lx, T& out, std::index_sequence<I...>) {
  // `first` belongs to next_element, `ended` records that the closing bracket was seen but not
  // consumed, and `ok` keeps the outcome, since the fold's own result is discarded.
  bool first = true;
  bool ended = false;
  bool ok = true;
  // One step per member, in declaration order; false stops the walk.
  auto step = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    const auto& m = std::get<J>(Wire<T>::members);
    if (!ended) {
      const int more = lx.next_element(first);
      if (more < 0) return ok = false;
      if (more > 0) return ok = read_field(lx, out.*(m.field), m.type_name);
      // From here on the remaining steps read nothing and only check whether their member may be
      // absent.
      ended = true;
    }
    // Three elements for Kontierung fail at J = 3, because betrag_brutto is required; the reported
    // length is the number of elements found.
    if (needs_element(m.absence)) {
      lx.bump();  // ']'
      return ok = lx.fail_here(invalid_length(J, struct_length(Wire<T>::name, member_count<T>)));
    }
    return true;
  };
  (void)(step(std::integral_constant<std::size_t, I>{}) && ...);
  if (!ok) return false;
  if (ended) {
    lx.bump();  // ']'
    return true;
  }
  // Reached when every member took an element, so the closing bracket has not been looked for yet.
  return lx.end_record_array();
}

template <class T>
bool read_field(Lexer& lx, std::optional<T>& out, std::string_view type_name) {
  // No other JSON value starts with n, so one byte decides; a misspelt null then fails in
  // read_literal.
  if (lx.skip_whitespace() == 'n') {
    out.reset();
    return lx.read_literal("null");
  }
  // emplace makes a fresh value, so nothing of an earlier one survives. The type name is handed on
  // so that errors inside name the member's type.
  return read_field(lx, out.emplace(), type_name);
}

template <class T>
bool read_field(Lexer& lx, std::vector<T>& out, std::string_view type_name) {
  const int c = lx.skip_whitespace();
  if (c != '[') {
    if (c < 0) return lx.fail_peek("EOF while parsing a value");
    return lx.fail_invalid_type("a sequence");
  }
  // Entering before the bracket is consumed puts a depth error on the bracket. The error returns
  // below skip leave, which does no harm to the count that matters, as reading ends there.
  if (!lx.enter()) return false;
  lx.bump();
  out.clear();
  bool first = true;
  for (;;) {
    const int more = lx.next_element(first);
    if (more < 0) return false;
    if (more == 0) break;
    // The element is built in place with its defaults and then filled, so on failure a half-read
    // element remains at the end.
    if (!read_field(lx, out.emplace_back(), type_name)) return false;
  }
  lx.bump();  // ']'
  lx.leave();
  return true;
}

template <Record T>
bool read_field(Lexer& lx, T& out, std::string_view) {
  const int c = lx.skip_whitespace();
  if (c == '{' || c == '[') {
    if (!lx.enter()) return false;
    lx.bump();
    // `c` still holds the opening byte after the bump and selects the form. The level is left on
    // success and failure alike.
    const bool ok = c == '{' ? read_object_form(lx, out) : read_array_form(lx, out, member_indices<T>{});
    lx.leave();
    return ok;
  }
  if (c < 0) return lx.fail_peek("EOF while parsing a value");
  return lx.fail_invalid_type("struct ", Wire<T>::name);
}

// --- Reading from a parsed value

template <Record T, std::size_t... I>
bool member_from_at(const Value& v, T& out, std::size_t index, std::string& error, std::index_sequence<I...>) {
  // The counterpart of read_member_at for parsed values, with the same demand that the index names
  // a member.
  bool ok = false;
  (void)((index == I ? (ok = field_from(v, out.*(std::get<I>(Wire<T>::members).field),
                                        std::get<I>(Wire<T>::members).type_name, error),
                        true)
                     : false) || ...);
  return ok;
}

template <Record T, std::size_t... I>
bool record_from_array(const Array& elements, T& out, std::string& error, std::index_sequence<I...>) {
  bool ok = true;
  auto step = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    const auto& m = std::get<J>(Wire<T>::members);
    // Elements are matched to members by position. A short array passes only if the members beyond
    // its end may be absent, and those keep their initial values.
    if (J < elements.size()) return ok = field_from(elements[J], out.*(m.field), m.type_name, error);
    if (needs_element(m.absence)) {
      error = invalid_length(J, struct_length(Wire<T>::name, member_count<T>));
      return ok = false;
    }
    return true;
  };
  (void)(step(std::integral_constant<std::size_t, I>{}) && ...);
  // Surplus elements are refused only after all members were read, so a faulty member is reported
  // first. Six elements for Kontierung give an invalid length of 6.
  if (ok && elements.size() > member_count<T>) {
    error = invalid_length(elements.size(), kFewerElementsInArray);
    return false;
  }
  return ok;
}

template <class T>
bool field_from(const Value& v, std::optional<T>& out, std::string_view type_name, std::string& error) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  return field_from(v, out.emplace(), type_name, error);
}

template <class T>
bool field_from(const Value& v, std::vector<T>& out, std::string_view type_name, std::string& error) {
  if (!v.is_array()) {
    error = invalid_type(found(v), "a sequence");
    return false;
  }
  const auto& elements = v.as_array();
  // Replaces the former content; each element is then read into a new default value, and the first
  // faulty one ends the reading.
  out.clear();
  out.reserve(elements.size());
  for (const auto& element : elements) {
    if (!field_from(element, out.emplace_back(), type_name, error)) return false;
  }
  return true;
}

// Object members are visited in the byte order of their keys, so of two faulty members the one
// with the smaller key is reported; missing members are still taken in declaration order.
template <Record T>
bool field_from(const Value& v, T& out, std::string_view, std::string& error) {
  if (v.is_object()) {
    std::uint64_t met = 0;
    for (const auto& [key, value] : v.as_object()) {
      // No likely position is passed, since key order says nothing about declaration order.
      const std::size_t index = member_index<T>(key);
      // Unknown keys are ignored, as in the document reader.
      if (index == member_count<T>) continue;
      met |= std::uint64_t{1} << index;
      if (!member_from_at(value, out, index, error, member_indices<T>{})) return false;
    }
    if (const auto missing = first_missing<T>(met, member_indices<T>{}); missing < member_count<T>) {
      error = missing_field(member_keys<T>[missing]);
      return false;
    }
    return true;
  }
  if (v.is_array()) return record_from_array(v.as_array(), out, error, member_indices<T>{});
  error = invalid_type(found(v), expecting_struct(Wire<T>::name));
  return false;
}

// --- Writing

template <class T>
void write_field(std::string& out, const std::optional<T>& v) {
  // An empty optional is written as null, and write_members still writes its key, so the set of
  // keys in the output does not depend on the content.
  if (v) write_field(out, *v);
  else out += "null";
}

template <class T>
void write_field(std::string& out, const std::vector<T>& v) {
  out.push_back('[');
  bool first = true;
  for (const auto& element : v) {
    if (!first) out.push_back(',');
    first = false;
    write_field(out, element);
  }
  out.push_back(']');
}

// The comma fold runs left to right, which gives declaration order. Every member but the first
// brings its own leading comma, so none is left over at the end.
template <Record T, std::size_t... I>
void write_members(std::string& out, const T& record, std::index_sequence<I...>) {
  // Keys are plain identifiers: nothing in them needs an escape.
  ((out += (I == 0 ? "\"" : ",\""), out += std::get<I>(Wire<T>::members).key, out += "\":",
    write_field(out, record.*(std::get<I>(Wire<T>::members).field))),
   ...);
}

template <Record T>
void write_field(std::string& out, const T& v) {
  out.push_back('{');
  write_members(out, v, member_indices<T>{});
  out.push_back('}');
}

}  // namespace quorvel::wire::detail

namespace quorvel::wire {

template <Record T>
Result<T> read_json(std::string_view document, Input input) {
  Lexer lx(document, input);
  T record{};
  // The short circuit matters: finish runs only after a successful read, so it cannot replace the
  // first error. It also refuses anything but whitespace behind the record.
  if (!detail::read_field(lx, record, {}) || !lx.finish()) return Err{lx.error_text()};
  return record;
}

template <class T>
Result<T> read_argument(const Value& value) {
  // Value-initialised, so members absent from the argument carry the struct's own defaults.
  T out{};
  std::string error;
  if (!detail::field_from(value, out, {}, error)) return Err{std::move(error)};
  return out;
}

template <Record T>
void append_json(std::string& out, const T& record) {
  detail::write_field(out, record);
}

}  // namespace quorvel::wire

// Instantiates a record's reader, argument reader and writer in the including source file.
#define QUORVEL_WIRE_RECORD(T)                                                        \
  template ::quorvel::Result<T> read_json<T>(std::string_view, ::quorvel::wire::Input); \
  template ::quorvel::Result<T> read_argument<T>(const ::quorvel::wire::Value&);        \
  template void append_json<T>(std::string&, const T&)
