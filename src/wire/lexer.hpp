#pragma once
// The position-tracking JSON lexer under every reader of this folder.
//
// It works on bytes and knows the exact error text and error position of each way a document can
// be malformed. The position is kept as a byte offset only; line and column are worked out once,
// when an error text is built. Every failing operation stores its error and returns false (or -1);
// callers stop at the first failure and hand the stored error on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::wire {

// How a document reaches the reader. Reply bodies arrive as bytes, and every key and every string
// read as a value must then be valid UTF-8; a text the program stored itself is trusted to be.
enum class Input : std::uint8_t { bytes, text };

struct Number {
  enum class Kind : std::uint8_t { unsigned_integer, signed_integer, floating };
  Kind kind = Kind::unsigned_integer;
  std::uint64_t u = 0;  // unsigned_integer
  std::int64_t i = 0;   // signed_integer (always negative)
  double d = 0.0;       // floating
};

class Lexer {
 public:
  // Arrays and objects nest at most this deep (free values and records; skipped values excepted).
  static constexpr int kMaxDepth = 128;

  Lexer(std::string_view input, Input kind)
      : data_(input.data()), size_(input.size()), check_utf8_(kind == Input::bytes) {}

  // The next byte, or -1 at the end of the input.
  int peek() const { return pos_ < size_ ? static_cast<unsigned char>(data_[pos_]) : -1; }
  // Passes over space, tab, line feed and carriage return; gives the byte after them.
  int skip_whitespace() {
    while (pos_ < size_) {
      const char c = data_[pos_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
      ++pos_;
    }
    return -1;
  }
  void bump() { ++pos_; }
  std::size_t offset() const { return pos_; }

  // --- Failures: the error ends `end` bytes into the input (the last byte examined).
  bool fail_at(std::string message, std::size_t end);
  // The last byte consumed is the last examined.
  bool fail_here(std::string message) { return fail_at(std::move(message), pos_); }
  // The next byte (not consumed) is the last examined; at the end of the input, the last byte.
  bool fail_peek(std::string message) { return fail_at(std::move(message), pos_ < size_ ? pos_ + 1 : size_); }
  const std::string& error_message() const { return message_; }
  // The error with " at line {} column {}".
  std::string error_text() const;

  // --- Scalars. Each starts at the value's first byte, which the caller has peeked.
  // A string read as a value (or key): escapes decoded, surrogates paired, UTF-8 checked for bytes.
  // `out` views the input when the text holds no escape, else `scratch`.
  bool read_string(std::string& scratch, std::string_view& out);
  bool read_string(std::string& out);
  bool read_number(Number& out);
  // null, true or false; `word` is the whole literal.
  bool read_literal(std::string_view word);
  // Any well-formed value, however deeply nested, without building it and without a depth limit.
  bool skip_value();
  // An array of integers from 0 to 255 written plainly (no sign, fraction, exponent or leading
  // zero), read straight into bytes, one per element: a file's content as the page sends it. For
  // anything else it answers false with the position unchanged and no error stored, so the caller
  // reads the value the ordinary way. Starts at the '['.
  bool read_byte_array(std::vector<std::uint8_t>& out);

  // --- Containers.
  // Counts one more level of nesting before a container is entered; refuses the 128th.
  bool enter();
  void leave() { --depth_; }
  // Before an array element (the opening bracket consumed): 1 when an element follows, 0 at the
  // closing bracket (not consumed), -1 on error. `first` is true before the first element.
  int next_element(bool& first);
  // After the last member of a record's array form: the closing bracket, or the error for what
  // stands in its place.
  bool end_record_array();
  // Before an object member (the opening brace consumed): 1 at the key's opening quote, 0 at the
  // closing brace (not consumed), -1 on error.
  int next_key(bool& first);
  bool read_colon();
  // Reads the value that stands where something of another kind was expected and fails with
  // "invalid type: {found}, expected {expected_prefix}{expected_name}", at the value's last byte.
  bool fail_invalid_type(std::string_view expected_prefix, std::string_view expected_name = {});
  // After a whole document: only whitespace may follow.
  bool finish();

 private:
  bool scan_number(bool& integral);
  bool read_escape(std::string& out);
  bool read_hex4(unsigned& out);
  bool skip_string();

  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  bool check_utf8_;
  std::string message_;
  std::size_t error_end_ = 0;
  std::string skip_stack_;  // the open containers of skip_value, '[' or '{'
};

}  // namespace quorvel::wire
