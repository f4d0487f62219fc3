#include "shell/js_value.hpp"

#include <cmath>
#include <cstdint>
#include <memory>

namespace quorvel::shell {
namespace {

constexpr int max_depth = 64;

struct GUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
using JsRef = std::unique_ptr<JSCValue, GUnref>;

std::string take_string(char* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

bool is_byte_buffer(JSCValue* v) { return jsc_value_is_typed_array(v) || jsc_value_is_array_buffer(v); }

std::vector<std::uint8_t> bytes_of(JSCValue* v) {
  gsize size = 0;
  const void* data = nullptr;
  if (jsc_value_is_typed_array(v)) {
    data = jsc_value_typed_array_get_data(v, nullptr);
    // In bytes, not elements: a wider typed array is given as its bytes, like a Uint8Array view.
    size = jsc_value_typed_array_get_size(v);
  } else {
    data = jsc_value_array_buffer_get_data(v, &size);
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>{};
}

wire::Value number_value(double d) {
  if (!std::isfinite(d)) return wire::Null{};
  if (d == std::trunc(d) && !(d == 0 && std::signbit(d))) {
    if (d >= 0 && d < 18446744073709551616.0) return static_cast<std::uint64_t>(d);
    if (d < 0 && d >= -9223372036854775808.0) return static_cast<std::int64_t>(d);
  }
  return d;
}

Result<wire::Value> read(JSCValue* v, int depth);

Result<wire::Value> read_or_null(JSCValue* v, int depth) {
  if (jsc_value_is_undefined(v) || jsc_value_is_function(v)) return wire::Value{};
  return read(v, depth);
}

Result<wire::Value> read(JSCValue* v, int depth) {
  if (depth > max_depth) return Err{std::string("arguments nested too deeply")};
  if (jsc_value_is_null(v) || jsc_value_is_undefined(v) || jsc_value_is_function(v)) return wire::Value{};
  if (jsc_value_is_boolean(v)) return wire::Value(static_cast<bool>(jsc_value_to_boolean(v)));
  if (jsc_value_is_number(v)) return number_value(jsc_value_to_double(v));
  if (jsc_value_is_string(v)) return wire::Value(take_string(jsc_value_to_string(v)));
  if (is_byte_buffer(v)) {
    wire::Array out;
    for (auto b : bytes_of(v)) out.emplace_back(static_cast<unsigned>(b));
    return wire::Value(std::move(out));
  }
  if (jsc_value_is_array(v)) {
    JsRef length(jsc_value_object_get_property(v, "length"));
    const double n = jsc_value_to_double(length.get());
    wire::Array out;
    for (guint i = 0; i < n; ++i) {
      JsRef item(jsc_value_object_get_property_at_index(v, i));
      auto r = read_or_null(item.get(), depth + 1);
      if (!r) return r;
      out.push_back(std::move(*r));
    }
    return wire::Value(std::move(out));
  }
  if (jsc_value_is_object(v)) {
    wire::Object out;
    gchar** names = jsc_value_object_enumerate_properties(v);
    for (gchar** name = names; name && *name; ++name) {
      JsRef member(jsc_value_object_get_property(v, *name));
      if (jsc_value_is_undefined(member.get()) || jsc_value_is_function(member.get())) continue;
      auto r = read(member.get(), depth + 1);
      if (!r) {
        g_strfreev(names);
        return r;
      }
      out.insert_or_assign(*name, std::move(*r));
    }
    g_strfreev(names);
    return wire::Value(std::move(out));
  }
  return wire::Value{};
}

}  // namespace

Result<app::InvokeArguments> arguments_from_js(JSCValue* value) {
  if (is_byte_buffer(value)) {
    return Result<app::InvokeArguments>(app::InvokeArguments(std::in_place_index<1>, bytes_of(value)));
  }
  // A command called without arguments gets an empty object, as the page's bridge sends it.
  auto r = jsc_value_is_undefined(value) ? Result<wire::Value>(wire::Value(wire::Object{})) : read(value, 0);
  if (!r) return Err{std::move(r).error()};
  Result<app::InvokeArguments> out(app::InvokeArguments{});
  std::get<wire::Value>(*out) = std::move(*r);
  return out;
}

Result<app::InvokeArguments> bytes_from_js(JSCValue* value) {
  if (!jsc_value_is_array(value)) return Err{std::string("bytes must be an array")};
  JsRef length(jsc_value_object_get_property(value, "length"));
  const double n = jsc_value_to_double(length.get());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(n));
  for (guint i = 0; i < n; ++i) {
    JsRef item(jsc_value_object_get_property_at_index(value, i));
    const double d = jsc_value_is_number(item.get()) ? jsc_value_to_double(item.get()) : -1;
    if (!(d >= 0 && d <= 255 && d == std::trunc(d))) return Err{std::string("bytes must be integers from 0 to 255")};
    bytes.push_back(static_cast<std::uint8_t>(d));
  }
  Result<app::InvokeArguments> out(app::InvokeArguments{});
  *out = std::move(bytes);
  return out;
}

}  // namespace quorvel::shell
