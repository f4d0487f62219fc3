/*
 * Turns JSON text into a free value by recursive descent: the first character after whitespace
 * picks the kind, and arrays and objects call the reader again for their contents. One lexer
 * carries position, depth and error text through all levels, so a false return only has to be
 * passed up to parse_value, which turns it into an Err.
 */
#include "wire/value_reader.hpp"

namespace quorvel::wire {

// Recursion is bounded by the lexer's depth limit (127 levels), far inside any thread's stack.
bool read_free_value(Lexer& lx, Value& out) {
  const int c = lx.skip_whitespace();
  switch (c) {
    case -1: return lx.fail_peek("EOF while parsing a value");
    // The kind is stored before the literal is checked, so after a false return `out` may hold a
    // wrong or partial value.
    case 'n': out.storage().emplace<Null>(); return lx.read_literal("null");
    case 't': out.storage().emplace<bool>(true); return lx.read_literal("true");
    case 'f': out.storage().emplace<bool>(false); return lx.read_literal("false");
    case '"': {
      auto& text = out.storage().emplace<std::string>();
      return lx.read_string(text);
    }
    case '[': {
      // Failing returns below skip leave(), so only a completed array or object gives its level
      // back.
      if (!lx.enter()) return false;
      lx.bump();
      auto& array = out.storage().emplace<Array>();
      bool first = true;
      for (;;) {
        const int more = lx.next_element(first);
        if (more < 0) return false;
        if (more == 0) break;
        if (!read_free_value(lx, array.emplace_back())) return false;
      }
      lx.bump();  // ']'
      lx.leave();
      return true;
    }
    case '{': {
      if (!lx.enter()) return false;
      lx.bump();
      auto& object = out.storage().emplace<Object>();
      bool first = true;
      std::string key;
      for (;;) {
        const int more = lx.next_key(first);
        if (more < 0) return false;
        if (more == 0) break;
        if (!lx.read_string(key) || !lx.read_colon()) return false;
        Value member;
        if (!read_free_value(lx, member)) return false;
        // Overwrites on a repeated key: {"a":1,"a":2} leaves a = 2, where emplace would keep 1.
        object.insert_or_assign(std::move(key), std::move(member));
      }
      lx.bump();  // '}'
      lx.leave();
      return true;
    }
    default: {
      // "+1" and ".5" end here, before read_number sees them.
      if (c != '-' && (c < '0' || c > '9')) return lx.fail_peek("expected value");
      Number n;
      if (!lx.read_number(n)) return false;
      switch (n.kind) {
        case Number::Kind::unsigned_integer: out.storage().emplace<std::uint64_t>(n.u); break;
        case Number::Kind::signed_integer: out.storage().emplace<std::int64_t>(n.i); break;
        case Number::Kind::floating: out.storage().emplace<double>(n.d); break;
      }
      return true;
    }
  }
}

// GCC 12 takes the move of a just-built Value into the Result for a read of uninitialised storage.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
Result<Value> parse_value(std::string_view document, Input input) {
  Lexer lx(document, input);
  Value value;
  // finish() runs only after a complete value; if either fails, the partial value is dropped.
  if (!read_free_value(lx, value) || !lx.finish()) return Err{lx.error_text()};
  return value;
}
#pragma GCC diagnostic pop

}  // namespace quorvel::wire
