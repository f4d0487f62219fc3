#pragma once
// A free JSON value: what the page sends as command arguments, what a command answers, and the
// members that the services hand over as "any value". Objects keep their keys in byte order,
// so a value is always written the same way whatever order it was read in.
//
// Numbers keep their kind: a non-negative integer is `Unsigned`, a negative one `Signed`, and
// anything written with a fraction or an exponent (and -0) is `double`. 100 stays 100; 1e2 is 100.0.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/wipe.hpp"

namespace quorvel::wire {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

struct Null {
  bool operator==(const Null&) const = default;
};

class Value {
 public:
  // Order matters: index() is used as the kind.
  using Storage = std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>;

  Value() = default;
  Value(Null) {}
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(std::uint64_t u) : v_(u) {}
  Value(std::int64_t i) { i < 0 ? v_.emplace<std::int64_t>(i) : v_.emplace<std::uint64_t>(static_cast<std::uint64_t>(i)); }
  Value(int i) : Value(static_cast<std::int64_t>(i)) {}
  Value(unsigned u) : v_(static_cast<std::uint64_t>(u)) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  bool is_null() const { return std::holds_alternative<Null>(v_); }
  bool is_bool() const { return std::holds_alternative<bool>(v_); }
  bool is_unsigned() const { return std::holds_alternative<std::uint64_t>(v_); }
  bool is_signed() const { return std::holds_alternative<std::int64_t>(v_); }
  bool is_integer() const { return is_unsigned() || is_signed(); }
  bool is_double() const { return std::holds_alternative<double>(v_); }
  bool is_number() const { return is_integer() || is_double(); }
  bool is_string() const { return std::holds_alternative<std::string>(v_); }
  bool is_array() const { return std::holds_alternative<Array>(v_); }
  bool is_object() const { return std::holds_alternative<Object>(v_); }

  // Accessors assume the kind was checked; they throw std::bad_variant_access otherwise.
  bool as_bool() const { return std::get<bool>(v_); }
  std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(v_); }
  std::int64_t as_signed() const { return std::get<std::int64_t>(v_); }
  double as_double() const { return std::get<double>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const Array& as_array() const { return std::get<Array>(v_); }
  Array& as_array() { return std::get<Array>(v_); }
  const Object& as_object() const { return std::get<Object>(v_); }
  Object& as_object() { return std::get<Object>(v_); }

  // The member `key` of an object, or nullptr when this is no object or has no such member.
  const Value* find(std::string_view key) const {
    if (const auto* o = std::get_if<Object>(&v_)) {
      if (auto it = o->find(key); it != o->end()) return &it->second;
    }
    return nullptr;
  }

  const Storage& storage() const { return v_; }
  Storage& storage() { return v_; }

  bool operator==(const Value&) const = default;

 private:
  Storage v_;
};

// Wipes every string inside the value, keys excepted: the page's arguments may carry a password.
inline void wipe_texts(Value& value) noexcept {
  if (value.is_string()) {
    wipe_text(value.as_string());
  } else if (value.is_array()) {
    for (auto& element : value.as_array()) wipe_texts(element);
  } else if (value.is_object()) {
    for (auto& [key, member] : value.as_object()) wipe_texts(member);
  }
}

}  // namespace quorvel::wire
