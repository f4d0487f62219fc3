#include "backend/percent_encoding.hpp"

namespace quorvel::backend {
namespace {

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void append_escaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

std::string encode(std::string_view value, bool escape_dots, bool blank_as_plus = false) {
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    if (blank_as_plus && c == ' ') {
      out += '+';
    } else if (is_unreserved(c) && !(escape_dots && c == '.')) {
      out += static_cast<char>(c);
    } else {
      append_escaped(out, c);
    }
  }
  return out;
}

}  // namespace

std::string encode_path_segment(std::string_view value) {
  return encode(value, value == "." || value == "..");
}

std::string encode_query_value(std::string_view value) { return encode(value, false); }

std::string encode_form_value(std::string_view value) { return encode(value, false, true); }

}  // namespace quorvel::backend
