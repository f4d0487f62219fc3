#include "shell/js_value.hpp"

#include <cmath>
#include <cstdint>
#include <memory>

namespace quorvel::shell {
namespace {

struct GUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
using JsRef = std::unique_ptr<JSCValue, GUnref>;

}  // namespace

Result<wire::InvokeArguments> bytes_from_js(JSCValue* value) {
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
  Result<wire::InvokeArguments> out(wire::InvokeArguments{});
  *out = std::move(bytes);
  return out;
}

}  // namespace quorvel::shell
