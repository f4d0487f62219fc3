/*
 * Steps through JSON bytes with a single offset that moves forward. A caller peeks at a value's
 * first byte and calls the matching scalar reader, or enters a container, passes its opening
 * bracket and asks for one element or key after another. A malformed document is reported through
 * one routine that stores the message and the number of bytes examined; line and column are
 * derived from that number when the text is asked for. Unwanted values are passed over with a
 * stack of open brackets instead of recursion, checked for syntax but not built.
 */
#include "wire/lexer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include "base/utf8.hpp"
#include "wire/error_text.hpp"

namespace quorvel::wire {
namespace {

// These texts carry no position; error_text adds it. Which end-of-input text applies depends on
// what was awaited: after a comma it is the value text, even inside a list or an object.
constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";

// Bytes that end a run of plain string content: the quote, the backslash, the controls.
constexpr std::array<bool, 256> kStringSpecial = [] {
  // Indexed by the byte as unsigned char: where char is signed, bytes from 0x80 up would otherwise
  // become negative indexes.
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

// Takes the int that peek gives, so the end of the input, -1, counts as no digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The value of one hex digit in either case, or -1 for any other byte, which read_hex4 turns into
// an invalid escape.
int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encodes one code point in one to four bytes: U+00E9 becomes C3 A9, U+20AC becomes E2 82 AC. It
// does not check for surrogates or an upper limit; read_escape has already paired surrogates, so
// what arrives is at most 0x10FFFF.
void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Whether a number that from_chars found out of range lies above the largest double (rather than
// below the smallest). `text` is a well-formed JSON number.
bool too_large(std::string_view text) {
  // The answer comes from the decimal exponent of the first nonzero digit, with the written
  // exponent added. For 0.001e400 that is -3 + 400 = 397, so too large; for 1e-400 it is -400, so
  // too small. A rough sign test is enough, because from_chars has already ruled out everything in
  // between.
  std::size_t i = text[0] == '-' ? 1 : 0;
  const std::size_t int_start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  const std::size_t int_end = i;
  long long first_digit_exponent = 0;
  bool found_nonzero = false;
  // An integer part other than a lone 0 starts with a nonzero digit, as JSON forbids leading
  // zeros. Its first digit then has exponent length - 1, so 250 gives 2.
  if (!(int_end - int_start == 1 && text[int_start] == '0')) {
    first_digit_exponent = static_cast<long long>(int_end - int_start) - 1;
    found_nonzero = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    long long k = 0;
    while (i < text.size() && is_digit(text[i])) {
      // With integer part 0, the first nonzero fraction digit decides: k zeros before it put it at
      // exponent -(k + 1). Later digits leave the result alone.
      if (!found_nonzero && text[i] != '0') {
        first_digit_exponent = -(k + 1);
        found_nonzero = true;
      }
      ++k;
      ++i;
    }
  }
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    // Reading past the e without a bounds check relies on the text being well formed: at least one
    // digit must follow.
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    while (i < text.size()) {
      // The cap keeps an exponent of any length from overflowing; one more step gives at most ten
      // times the cap plus 9, which still fits a long long.
      exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1'000'000'000'000LL);
      ++i;
    }
    if (negative) exponent = -exponent;
  }
  return first_digit_exponent + exponent > 0;
}

}  // namespace


// Returns false in every case so that a caller can store the error and give up in one return
// statement. A second call replaces the first error, which is why callers must stop at the first
// failure.
bool Lexer::fail_at(std::string message, std::size_t end) {
  message_ = std::move(message);
  error_end_ = end;
  return false;
}

std::string Lexer::error_text() const {
  // A line feed that was examined counts as consumed: the error then sits at column 0 of the next line.
  const std::string_view before(data_, error_end_);
  const std::size_t line_start = [&] {
    const auto nl = before.rfind('\n');
    return nl == std::string_view::npos ? 0 : nl + 1;
  }();
  const auto lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  return with_position(message_, lines + 1, error_end_ - line_start);
}

// Trusts the caller for the first letter and compares the rest byte by byte. A wrong byte is
// consumed before the failure, so the error position includes it; what follows a complete word is
// left for the next step to judge.
bool Lexer::read_literal(std::string_view word) {
  ++pos_;  // the first letter, already peeked
  for (std::size_t k = 1; k < word.size(); ++k) {
    if (pos_ == size_) return fail_here(std::string(kEofValue));
    if (data_[pos_++] != word[k]) return fail_here("expected ident");
  }
  return true;
}

// Checks the JSON number grammar and moves past the number without computing a value. `integral`
// is set once the integer part is read and cleared by a fraction or an exponent, so 1e2 counts as
// non-integral. read_number converts the scanned range afterwards, and skip_value uses the scan
// alone.
bool Lexer::scan_number(bool& integral) {
  if (peek() == '-') ++pos_;
  int c = peek();
  if (c < 0) return fail_here(std::string(kInvalidNumber));
  if (c == '0') {
    ++pos_;
    // A leading zero must stand alone: 01 fails here, with the error on the 1.
    if (is_digit(peek())) return fail_peek(std::string(kInvalidNumber));
  } else if (c >= '1' && c <= '9') {
    ++pos_;
    while (is_digit(peek())) ++pos_;
  } else {
    ++pos_;
    return fail_here(std::string(kInvalidNumber));
  }
  integral = true;
  if (peek() == '.') {
    ++pos_;
    integral = false;
    c = peek();
    // Input that ends after the point or the exponent mark is reported as an early end, while
    // input that ends after a lone minus sign is an invalid number.
    if (c < 0) return fail_here(std::string(kEofValue));
    if (!is_digit(c)) return fail_peek(std::string(kInvalidNumber));
    while (is_digit(peek())) ++pos_;
  }
  c = peek();
  if (c == 'e' || c == 'E') {
    ++pos_;
    integral = false;
    c = peek();
    if (c == '+' || c == '-') {
      ++pos_;
      c = peek();
    }
    if (c < 0) return fail_here(std::string(kEofValue));
    ++pos_;
    if (!is_digit(c)) return fail_here(std::string(kInvalidNumber));
    while (is_digit(peek())) ++pos_;
  }
  return true;
}

// Scans first, then converts the same range: non-negative integers to unsigned, negative ones to
// signed, and everything else to double.
bool Lexer::read_number(Number& out) {
  const std::size_t start = pos_;
  bool integral = false;
  if (!scan_number(integral)) return false;
  const bool negative = data_[start] == '-';
  const char* first = data_ + start;
  const char* last = data_ + pos_;
  if (integral) {
    std::uint64_t magnitude = 0;
    // The sign is skipped because from_chars accepts no minus for an unsigned type. On overflow
    // the number falls through to the double conversion, so 18446744073709551616 is read as a
    // float.
    const auto r = std::from_chars(first + (negative ? 1 : 0), last, magnitude);
    if (r.ec == std::errc{}) {
      if (!negative) {
        out.kind = Number::Kind::unsigned_integer;
        out.u = magnitude;
        return true;
      }
      constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
      // A magnitude of 2^63 is allowed only for negative numbers and gets its own branch, since
      // its positive counterpart does not fit int64. Zero is left out so that -0 reaches the float
      // path and keeps its sign.
      if (magnitude != 0 && magnitude <= kMinMagnitude) {
        out.kind = Number::Kind::signed_integer;
        out.i = magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                           : -static_cast<std::int64_t>(magnitude);
        return true;
      }
    }
    // -0, and integers beyond 64 bits, are floats.
  }
  double d = 0.0;
  const auto r = std::from_chars(first, last, d);
  // Out of range covers both ends. 1e400 is an error placed at the number's last byte, while
  // 1e-400 reads as zero and -1e-400 as negative zero.
  if (r.ec == std::errc::result_out_of_range) {
    if (too_large(std::string_view(first, static_cast<std::size_t>(last - first)))) {
      return fail_here("number out of range");
    }
    d = negative ? -0.0 : 0.0;
  }
  out.kind = Number::Kind::floating;
  out.d = d;
  return true;
}

// Reads exactly four hex digits, so the result is at most 0xFFFF; 00e9 gives 0xE9. The byte is
// consumed before it is judged, which puts the error on the offending one.
bool Lexer::read_hex4(unsigned& out) {
  out = 0;
  for (int k = 0; k < 4; ++k) {
    if (pos_ == size_) return fail_here(std::string(kEofString));
    const int h = hex_value(static_cast<unsigned char>(data_[pos_++]));
    if (h < 0) return fail_here(std::string(kInvalidEscape));
    out = out * 16 + static_cast<unsigned>(h);
  }
  return true;
}

// Starts just after the backslash and appends the decoded character to `out`. It fails without
// undoing what was appended, as the whole string is given up then.
bool Lexer::read_escape(std::string& out) {
  if (pos_ == size_) return fail_here(std::string(kEofString));
  switch (data_[pos_++]) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return fail_here(std::string(kInvalidEscape));
  }
  unsigned unit = 0;
  if (!read_hex4(unit)) return false;
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
  // Outside the surrogate range a unit is a whole code point.
  if (unit < 0xD800 || unit > 0xDBFF) {
    append_utf8(out, unit);
    return true;
  }
  // A leading surrogate: the trailing one must follow as the very next escape.
  for (const char expected : {'\\', 'u'}) {
    if (pos_ == size_) return fail_here(std::string(kEofString));
    if (data_[pos_++] != expected) return fail_here("unexpected end of hex escape");
  }
  unsigned trailing = 0;
  if (!read_hex4(trailing)) return false;
  if (trailing < 0xDC00 || trailing > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
  append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (trailing - 0xDC00));
  return true;
}

bool Lexer::read_string(std::string& scratch, std::string_view& out) {
  ++pos_;  // opening quote
  // `run` marks the first byte not yet copied. With no escape the result is a view of the input
  // and `scratch` stays untouched; from the first escape on, each plain run and each decoded
  // escape is appended to `scratch`. For a\nb that means "a", a line feed, then "b" at the closing
  // quote.
  std::size_t run = pos_;
  bool copied = false;
  for (;;) {
    while (pos_ < size_ && !kStringSpecial[static_cast<unsigned char>(data_[pos_])]) ++pos_;
    if (pos_ == size_) return fail_here(std::string(kEofString));
    const char c = data_[pos_];
    if (c == '"') {
      if (copied) {
        scratch.append(data_ + run, pos_ - run);
        out = scratch;
      } else {
        out = std::string_view(data_ + run, pos_ - run);
      }
      ++pos_;
      // The check runs on the decoded text, after the closing quote is consumed, so its error
      // position is that quote and not the faulty byte.
      if (check_utf8_ && !is_valid_utf8(out)) return fail_here("invalid unicode code point");
      return true;
    }
    if (c == '\\') {
      if (!copied) {
        scratch.clear();
        copied = true;
      }
      scratch.append(data_ + run, pos_ - run);
      ++pos_;
      if (!read_escape(scratch)) return false;
      // The next plain run starts behind the escape; otherwise its raw bytes would be copied as
      // well.
      run = pos_;
      continue;
    }
    ++pos_;
    return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
  }
}

bool Lexer::read_string(std::string& out) {
  std::string_view view;
  if (!read_string(out, view)) return false;
  // If there was an escape, the view already refers to `out`, which served as the scratch buffer;
  // only a view of the input has to be copied.
  if (view.data() != out.data()) out.assign(view);
  return true;
}

// Accepts strings by escape syntax and control characters only. Unlike read_string it neither
// checks UTF-8 nor pairs surrogates, because no text is produced.
bool Lexer::skip_string() {
  ++pos_;  // opening quote
  for (;;) {
    while (pos_ < size_ && !kStringSpecial[static_cast<unsigned char>(data_[pos_])]) ++pos_;
    if (pos_ == size_) return fail_here(std::string(kEofString));
    const char c = data_[pos_++];
    if (c == '"') return true;
    if (c != '\\') return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
    if (pos_ == size_) return fail_here(std::string(kEofString));
    switch (data_[pos_++]) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
      case 'u': {
        unsigned unit = 0;
        if (!read_hex4(unit)) return false;
        break;
      }
      default: return fail_here(std::string(kInvalidEscape));
    }
  }
}

// Iterative: the open containers live in skip_stack_, so no input can exhaust the call stack.
bool Lexer::skip_value() {
  // A call that failed midway leaves its open brackets behind; a successful one ends with the
  // stack empty.
  skip_stack_.clear();
  for (;;) {
    // A value must start here.
    int c = skip_whitespace();
    switch (c) {
      case -1: return fail_peek(std::string(kEofValue));
      case 'n': if (!read_literal("null")) return false; break;
      case 't': if (!read_literal("true")) return false; break;
      case 'f': if (!read_literal("false")) return false; break;
      case '"': if (!skip_string()) return false; break;
      case '[':
      case '{': {
        // Leaving the switch means a value has ended, while continuing the outer loop means the
        // container's first value comes next. An empty container is never pushed, so it takes the
        // first way.
        ++pos_;
        const char open = static_cast<char>(c);
        const char close = open == '[' ? ']' : '}';
        c = skip_whitespace();
        if (c == close) {
          ++pos_;
          break;  // an empty container is a whole value
        }
        skip_stack_.push_back(open);
        if (open == '[') {
          if (c < 0) return fail_peek(std::string(kEofList));
          continue;
        }
        if (c < 0) return fail_peek(std::string(kEofObject));
        if (c != '"') return fail_peek("key must be a string");
        // The key and its colon are consumed here, so the outer loop finds itself at the member's
        // value, just as for an array element.
        if (!skip_string() || !read_colon()) return false;
        continue;
      }
      default:
        if (c == '-' || is_digit(c)) {
          bool integral = false;
          if (!scan_number(integral)) return false;
          break;
        }
        return fail_peek("expected value");
    }
    // A value has ended: close containers until one continues with a comma.
    for (;;) {
      // Returns before skipping any whitespace, so the position stays right behind the value's
      // last byte; fail_invalid_type relies on that for its error position.
      if (skip_stack_.empty()) return true;
      const char open = skip_stack_.back();
      const char close = open == '[' ? ']' : '}';
      c = skip_whitespace();
      if (c == close) {
        ++pos_;
        skip_stack_.pop_back();
        // The container just closed is itself a finished value, so the enclosing one is examined
        // next. In [[1]] the first bracket closes the inner array and the second the outer one.
        continue;
      }
      if (c < 0) return fail_peek(std::string(open == '[' ? kEofList : kEofObject));
      if (c != ',') return fail_peek(open == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
      ++pos_;
      c = skip_whitespace();
      if (c == close) return fail_peek(std::string(kTrailingComma));
      if (c < 0) return fail_peek(std::string(kEofValue));
      if (open == '{') {
        if (c != '"') return fail_peek("key must be a string");
        if (!skip_string() || !read_colon()) return false;
      }
      // After the comma, and for an object the next key and colon, the outer loop reads the next
      // value.
      break;
    }
  }
}

namespace {

// The same four bytes that skip_whitespace passes over, for read_byte_array, which works on its
// own pointer.
bool is_json_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// One plain byte value at `p`: 0, or 1 to 3 digits without a leading zero, at most 255. Answers
// the position after it, or nullptr.
const char* scan_byte(const char* p, const char* end, unsigned& value) {
  if (p == end || *p < '0' || *p > '9') return nullptr;
  value = static_cast<unsigned>(*p++ - '0');
  // A zero followed by another digit is a leading zero and is refused, so 0 passes and 07 does
  // not.
  if (value == 0) return p < end && *p >= '0' && *p <= '9' ? nullptr : p;
  for (int digits = 1; p < end && *p >= '0' && *p <= '9'; ++digits, ++p) {
    // A fourth digit ends the attempt, which also keeps the value at 999 or less until the final
    // range test.
    if (digits == 3) return nullptr;
    value = value * 10 + static_cast<unsigned>(*p - '0');
  }
  return value <= 255 ? p : nullptr;
}

}  // namespace

// One pass into memory reserved for the most elements the rest of the text could hold (one digit
// and one comma each): pages that are never written are never backed by memory, so only the bytes
// read cost anything. A fraction, an exponent or any other value after a run of bytes ends the
// attempt; the text is then read the ordinary way.
bool Lexer::read_byte_array(std::vector<std::uint8_t>& out) {
  // At the nesting limit this declines, so that the ordinary way meets enter and reports the
  // error. The depth itself is left unchanged, as no container stays open.
  if (depth_ + 1 >= kMaxDepth) return false;
  const char* p = data_ + pos_ + 1;  // after '['
  const char* const end = data_ + size_;
  const auto skip_spaces = [end](const char* q) {
    while (q < end && is_json_space(*q)) ++q;
    return q;
  };
  out.clear();
  p = skip_spaces(p);
  if (p < end && *p != ']') {
    // n one-digit elements take 2n - 1 bytes before the closing bracket, so this never falls short
    // and push_back never has to move the bytes.
    out.reserve(static_cast<std::size_t>(end - p) / 2 + 1);
    for (;;) {
      unsigned value = 0;
      p = scan_byte(p, end, value);
      // An element that does not fit, including the missing one after a trailing comma, only ends
      // the attempt; the ordinary way then finds the exact error.
      if (p == nullptr) break;
      out.push_back(static_cast<std::uint8_t>(value));
      p = skip_spaces(p);
      if (p == end || *p == ']') break;
      if (*p != ',') {
        p = nullptr;
        break;
      }
      p = skip_spaces(p + 1);
    }
  }
  if (p == nullptr || p == end) {
    // Swapping with an empty vector gives the large reservation back, which clear would keep.
    std::vector<std::uint8_t>().swap(out);
    return false;
  }
  // The member position moves only here, once the closing bracket is found; that is what lets a
  // declined attempt start over.
  pos_ = static_cast<std::size_t>(p - data_) + 1;
  return true;
}

bool Lexer::enter() {
  // The count starts at 0, so 127 open containers pass. Callers enter before consuming the
  // bracket, so the error falls on the bracket that goes too deep.
  if (++depth_ >= kMaxDepth) return fail_peek("recursion limit exceeded");
  return true;
}

int Lexer::next_element(bool& first) {
  int c = skip_whitespace();
  // The comma operator stores the error and then yields -1, since fail_peek itself returns false,
  // which would read as 0, the closing bracket.
  if (c < 0) return fail_peek(std::string(kEofList)), -1;
  if (c == ']') return 0;
  // No comma is expected before the first element. The position is then at whatever byte follows
  // the bracket, and the value reader judges whether it starts a value.
  if (first) {
    first = false;
    return 1;
  }
  if (c != ',') return fail_peek("expected `,` or `]`"), -1;
  ++pos_;
  c = skip_whitespace();
  if (c == ']') return fail_peek(std::string(kTrailingComma)), -1;
  if (c < 0) return fail_peek(std::string(kEofValue)), -1;
  return 1;
}

bool Lexer::end_record_array() {
  int c = skip_whitespace();
  if (c == ']') {
    ++pos_;
    return true;
  }
  // Every member has been read by now, so another element is an error too: for a record of two
  // members, [1,2,3] fails at the 3 with trailing characters.
  if (c < 0) return fail_peek(std::string(kEofList));
  if (c == ',') {
    ++pos_;
    c = skip_whitespace();
    return fail_peek(std::string(c == ']' ? kTrailingComma : kTrailingCharacters));
  }
  return fail_peek(std::string(kTrailingCharacters));
}

int Lexer::next_key(bool& first) {
  int c = skip_whitespace();
  if (c < 0) return fail_peek(std::string(kEofObject)), -1;
  if (c == '}') return 0;
  if (first) {
    first = false;
  } else {
    if (c != ',') return fail_peek("expected `,` or `}`"), -1;
    ++pos_;
    c = skip_whitespace();
    if (c == '}') return fail_peek(std::string(kTrailingComma)), -1;
    if (c < 0) return fail_peek(std::string(kEofValue)), -1;
  }
  // Checked for the first and for later keys alike, so a result of 1 guarantees that read_string
  // can start at an opening quote.
  if (c != '"') return fail_peek("key must be a string"), -1;
  return 1;
}

bool Lexer::read_colon() {
  const int c = skip_whitespace();
  if (c == ':') {
    ++pos_;
    return true;
  }
  if (c < 0) return fail_peek(std::string(kEofObject));
  return fail_peek("expected `:`");
}

// Never succeeds. It reads the value to its end so that the error position is the last byte, and
// if the value itself is malformed, that error is kept in place of the type mismatch.
bool Lexer::fail_invalid_type(std::string_view expected_prefix, std::string_view expected_name) {
  std::string what;
  const int c = skip_whitespace();
  switch (c) {
    case -1: return fail_peek(std::string(kEofValue));
    case 'n': if (!read_literal("null")) return false; what = found_null(); break;
    case 't': if (!read_literal("true")) return false; what = found_boolean(true); break;
    case 'f': if (!read_literal("false")) return false; what = found_boolean(false); break;
    case '"': {
      std::string scratch;
      std::string_view text;
      if (!read_string(scratch, text)) return false;
      what = found_string(text);
      break;
    }
    // A container is passed over whole, so the error names its closing byte; a syntax error
    // inside it is reported instead.
    case '[': if (!skip_value()) return false; what = found_sequence(); break;
    case '{': if (!skip_value()) return false; what = found_map(); break;
    default: {
      if (c != '-' && !is_digit(c)) return fail_peek("expected value");
      Number n;
      if (!read_number(n)) return false;
      switch (n.kind) {
        case Number::Kind::unsigned_integer: what = found_integer(n.u); break;
        case Number::Kind::signed_integer: what = found_integer(n.i); break;
        case Number::Kind::floating: what = found_float(n.d); break;
      }
    }
  }
  std::string expected;
  expected.reserve(expected_prefix.size() + expected_name.size());
  expected.append(expected_prefix).append(expected_name);
  return fail_here(invalid_type(what, expected));
}

bool Lexer::finish() {
  // To be called only after a successful read, since a failure here would replace an earlier
  // error. Bytes are given as unsigned, so only the end of the input is negative.
  if (skip_whitespace() >= 0) return fail_peek(std::string(kTrailingCharacters));
  return true;
}

}  // namespace quorvel::wire
