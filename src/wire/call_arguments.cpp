/*
 * Parses the arguments of a call into free values plus a side list of packed byte arrays.
 * parse_call_arguments runs the lexer over the whole text, read_call_arguments decides for each
 * member which of the two places it goes to, and unpacked_value merges them again. Both places
 * share one set of keys: storing a key in one removes it from the other.
 */
#include "wire/call_arguments.hpp"

#include <algorithm>

#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

void drop_bytes(CallArguments& out, std::string_view key) {
  std::erase_if(out.byte_arrays, [&](const auto& entry) { return entry.first == key; });
}

}  // namespace

std::vector<std::uint8_t>* CallArguments::find_bytes(std::string_view key) {
  for (auto& [k, bytes] : byte_arrays) {
    if (k == key) return &bytes;
  }
  return nullptr;
}

const std::vector<std::uint8_t>* CallArguments::find_bytes(std::string_view key) const {
  // The cast only shares the search above; nothing is modified, and the result is const again.
  return const_cast<CallArguments*>(this)->find_bytes(key);
}

Value unpacked_value(const CallArguments& arguments) {
  Value value = arguments.value;
  if (auto* object = std::get_if<Object>(&value.storage())) {
    for (const auto& [key, bytes] : arguments.byte_arrays) {
      Array array;
      array.reserve(bytes.size());
      for (const auto b : bytes) array.emplace_back(static_cast<std::uint64_t>(b));
      object->insert_or_assign(key, Value(std::move(array)));
    }
  }
  return value;
}

// The same steps as read_free_value for an object, so that depth limits and error texts are the
// same; only an array member tries the packed form first.
bool read_call_arguments(Lexer& lx, CallArguments& out) {
  if (lx.skip_whitespace() != '{') return read_free_value(lx, out.value);
  if (!lx.enter()) return false;
  lx.bump();
  auto& object = out.value.storage().emplace<Object>();
  bool first = true;
  std::string key;
  for (;;) {
    const int more = lx.next_key(first);
    if (more < 0) return false;
    if (more == 0) break;
    if (!lx.read_string(key) || !lx.read_colon()) return false;
    std::vector<std::uint8_t> bytes;
    // When this declines, as for [1, 256], the member is read again as a free value, which relies
    // on the lexer still standing at the '['.
    if (lx.skip_whitespace() == '[' && lx.read_byte_array(bytes)) {
      // An earlier member of the same key may sit in either place, so both are cleared first:
      // {"a":1,"a":[2]} leaves a in byte_arrays only.
      object.erase(key);
      drop_bytes(out, key);
      out.byte_arrays.emplace_back(std::move(key), std::move(bytes));
      key.clear();
      continue;
    }
    Value member;
    if (!read_free_value(lx, member)) return false;
    drop_bytes(out, key);
    object.insert_or_assign(std::move(key), std::move(member));
    key.clear();
  }
  lx.bump();  // '}'
  lx.leave();
  return true;
}

Result<CallArguments> parse_call_arguments(std::string_view text, Input input) {
  Lexer lx(text, input);
  CallArguments arguments;
  if (!read_call_arguments(lx, arguments) || !lx.finish()) return Err{lx.error_text()};
  return arguments;
}

}  // namespace quorvel::wire
