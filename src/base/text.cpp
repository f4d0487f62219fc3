#include "base/text.hpp"

#include <cstdint>

#include "base/utf8.hpp"

namespace quorvel {
namespace {

bool is_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    if (auto d = decode_utf8(bytes)) {
      out.append(bytes.substr(0, d->length));
      bytes.remove_prefix(d->length);
    } else {
      out.append("\xEF\xBF\xBD");
      bytes.remove_prefix(1);
    }
  }
  return out;
}

std::string_view trim_whitespace(std::string_view text) {
  while (!text.empty()) {
    auto d = decode_utf8(text);
    if (!d || !is_whitespace(d->code_point)) break;
    text.remove_prefix(d->length);
  }
  while (!text.empty()) {
    // Step back over continuation bytes to the start of the last sequence.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    auto d = decode_utf8(text.substr(start));
    if (!d || d->length != text.size() - start || !is_whitespace(d->code_point)) break;
    text.remove_suffix(d->length);
  }
  return text;
}

bool has_control_character(std::string_view text) {
  while (!text.empty()) {
    if (auto d = decode_utf8(text)) {
      if (is_control(d->code_point)) return true;
      text.remove_prefix(d->length);
    } else {
      // Every byte below 0x80 decodes; what is left here is no control.
      text.remove_prefix(1);
    }
  }
  return false;
}

bool has_ascii_control(std::string_view text) {
  for (const unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool is_plain_header_text(std::string_view value) {
  for (unsigned char c : value) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

}  // namespace quorvel
