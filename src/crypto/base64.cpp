#include "crypto/base64.hpp"

#include <bit>
#include <cstring>
#include <optional>

namespace quorvel::crypto {
namespace {

// All ones when lo <= c <= hi, else zero; c, lo, hi below 2^31.
constexpr std::uint32_t range_mask(std::uint32_t c, std::uint32_t lo, std::uint32_t hi) {
  return (((c - lo) | (hi - c)) >> 31) - 1;
}

// All ones when v >= k, else zero; v, k below 2^31.
constexpr std::uint32_t at_least_mask(std::uint32_t v, std::uint32_t k) { return 0u - ((k - 1 - v) >> 31); }

// 6-bit value to its character, with no table lookup and no branch on the value.
constexpr char encode_sextet(std::uint32_t v) {
  std::uint32_t c = v + 'A';
  c += at_least_mask(v, 26) & 6u;               // 26 -> 'a': 'a' - 'A' - 26
  c += at_least_mask(v, 52) & (0u - 75u);       // 52 -> '0': '0' - 'a' - 26
  c += at_least_mask(v, 62) & (0u - 15u);       // 62 -> '+': '+' - '0' - 10
  c += at_least_mask(v, 63) & 3u;               // 63 -> '/': '/' - '+' - 1
  return static_cast<char>(c);
}

// Character to its 6-bit value, or a value with bit 8 set when it is not in the alphabet.
constexpr std::uint32_t decode_char(unsigned char ch) {
  const std::uint32_t c = ch;
  const std::uint32_t upper = range_mask(c, 'A', 'Z');
  const std::uint32_t lower = range_mask(c, 'a', 'z');
  const std::uint32_t digit = range_mask(c, '0', '9');
  const std::uint32_t plus = range_mask(c, '+', '+');
  const std::uint32_t slash = range_mask(c, '/', '/');
  const std::uint32_t value = (upper & (c - 'A')) | (lower & (c - 'a' + 26)) | (digit & (c - '0' + 52)) |
                              (plus & 62u) | (slash & 63u);
  return value | (~(upper | lower | digit | plus | slash) & 0x100u);
}

static_assert(encode_sextet(0) == 'A' && encode_sextet(25) == 'Z' && encode_sextet(26) == 'a' &&
              encode_sextet(51) == 'z' && encode_sextet(52) == '0' && encode_sextet(61) == '9' &&
              encode_sextet(62) == '+' && encode_sextet(63) == '/');
static_assert(decode_char('A') == 0 && decode_char('/') == 63 && decode_char('9') == 61 &&
              (decode_char('=') & 0x100) && (decode_char('-') & 0x100) && (decode_char(0xC3) & 0x100));

// Eight characters at a time: each byte lane of a 64-bit word holds one character or sextet.
// Every lane operation below keeps its lane within 0..255, so no carry or borrow crosses lanes.
static_assert(std::endian::native == std::endian::little, "lane 0 is the first character in memory");
constexpr std::uint64_t kLanes = 0x0101010101010101;
constexpr std::uint64_t kLaneTops = 0x80 * kLanes;

// 1 in each lane whose value v (below 128) is >= k.
constexpr std::uint64_t lanes_at_least(std::uint64_t v, std::uint64_t k) { return ((v + (128 - k) * kLanes) >> 7) & kLanes; }

// Eight sextets to their characters; the lane arithmetic of encode_sextet.
constexpr std::uint64_t encode_lanes(std::uint64_t v) {
  std::uint64_t c = v + 'A' * kLanes + lanes_at_least(v, 26) * 6;
  c -= lanes_at_least(v, 52) * 75;
  c -= lanes_at_least(v, 62) * 15;
  c += lanes_at_least(v, 63) * 3;
  return c;
}

// 0xFF in each lane whose character lies in lo..hi, for characters below 128.
constexpr std::uint64_t lanes_in_range(std::uint64_t c, std::uint64_t lo, std::uint64_t hi) {
  const std::uint64_t at_least_lo = c + (128 - lo) * kLanes;
  const std::uint64_t above_hi = c + (127 - hi) * kLanes;
  return ((at_least_lo & ~above_hi & kLaneTops) >> 7) * 0xFF;
}

// Eight characters to their sextets; `invalid` gets a set bit for any character outside the
// alphabet.
constexpr std::uint64_t decode_lanes(std::uint64_t chars, std::uint64_t& invalid) {
  const std::uint64_t c = chars & ~kLaneTops;
  const std::uint64_t upper = lanes_in_range(c, 'A', 'Z');
  const std::uint64_t lower = lanes_in_range(c, 'a', 'z');
  const std::uint64_t digit = lanes_in_range(c, '0', '9');
  const std::uint64_t plus = lanes_in_range(c, '+', '+');
  const std::uint64_t slash = lanes_in_range(c, '/', '/');
  invalid |= (chars & kLaneTops) | ~(upper | lower | digit | plus | slash);
  return ((c & upper) - ('A' * kLanes & upper)) | ((c & lower) - (('a' - 26) * kLanes & lower)) |
         ((c & digit) + ((52 - '0') * kLanes & digit)) | (62 * kLanes & plus) | (63 * kLanes & slash);
}

constexpr bool lanes_match_single_characters() {
  for (std::uint32_t v = 0; v < 64; ++v) {
    if (static_cast<char>(encode_lanes(v * kLanes) & 0xFF) != encode_sextet(v)) return false;
  }
  for (std::uint32_t ch = 0; ch < 256; ++ch) {
    std::uint64_t invalid = 0;
    const std::uint64_t value = decode_lanes(ch * kLanes, invalid);
    const std::uint32_t expected = decode_char(static_cast<unsigned char>(ch));
    if ((invalid != 0) != ((expected & 0x100) != 0)) return false;
    if (invalid == 0 && value != expected * kLanes) return false;
  }
  return true;
}
static_assert(lanes_match_single_characters());

std::string symbol_error(const char* what, std::string_view text, std::size_t offset) {
  return std::string(what) + " " + std::to_string(static_cast<unsigned char>(text[offset])) + ", offset " +
         std::to_string(offset) + ".";
}

// Checks the shape of `text`; on success gives the number of decoded bytes.
Result<std::size_t> decoded_size(std::string_view text) {
  if (text.size() % 4 != 0) return Err{std::string("Invalid input length.")};
  if (text.empty()) return std::size_t{0};
  std::size_t padding = 0;
  if (text[text.size() - 1] == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  return text.size() / 4 * 3 - padding;
}

// Decodes a text whose shape `decoded_size` accepted into out[0, size). Writes before it knows
// the text is valid: the caller wipes or drops `out` on failure.
std::optional<std::string> decode_into(std::string_view text, std::uint8_t* out, std::size_t size) {
  const std::size_t padding = text.size() / 4 * 3 - size;
  const std::size_t data_chars = text.size() - padding;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());

  // Full groups of four characters, two groups at a time while there are two; the one check of
  // validity comes after the loops.
  std::uint32_t invalid = 0;
  std::uint64_t invalid_lanes = 0;
  const std::size_t full_groups = data_chars / 4;
  std::size_t g = 0;
  for (; g + 2 <= full_groups; g += 2, in += 8, out += 6) {
    std::uint64_t chars;
    std::memcpy(&chars, in, 8);
    const std::uint64_t v = decode_lanes(chars, invalid_lanes);
    const std::uint64_t bits = (v & 0x3F) << 42 | (v >> 8 & 0x3F) << 36 | (v >> 16 & 0x3F) << 30 |
                               (v >> 24 & 0x3F) << 24 | (v >> 32 & 0x3F) << 18 | (v >> 40 & 0x3F) << 12 |
                               (v >> 48 & 0x3F) << 6 | (v >> 56 & 0x3F);
#pragma GCC unroll 6
    for (int b = 0; b < 6; ++b) out[b] = static_cast<std::uint8_t>(bits >> (40 - 8 * b));
  }
  invalid |= invalid_lanes != 0 ? 0x100u : 0u;
  for (; g < full_groups; ++g, in += 4, out += 3) {
    const std::uint32_t a = decode_char(in[0]), b = decode_char(in[1]), c = decode_char(in[2]), d = decode_char(in[3]);
    invalid |= a | b | c | d;
    const std::uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
    out[0] = static_cast<std::uint8_t>(bits >> 16);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
    out[2] = static_cast<std::uint8_t>(bits);
  }
  std::uint32_t leftover = 0;
  if (padding != 0) {
    const std::uint32_t a = decode_char(in[0]), b = decode_char(in[1]);
    const std::uint32_t c = padding == 1 ? decode_char(in[2]) : 0;
    invalid |= a | b | c;
    const std::uint32_t bits = (a << 18) | (b << 12) | (c << 6);
    out[0] = static_cast<std::uint8_t>(bits >> 16);
    if (padding == 1) out[1] = static_cast<std::uint8_t>(bits >> 8);
    leftover = padding == 1 ? (c & 0x03u) : (b & 0x0Fu);
  }
  if (((invalid & 0x100u) | leftover) == 0) return std::nullopt;

  // Refused: find the first fault for the message.
  for (std::size_t i = 0; i < data_chars; ++i) {
    if ((decode_char(static_cast<unsigned char>(text[i])) & 0x100u) == 0) continue;
    const bool in_last_group = i + 4 >= text.size();
    return text[i] == '=' && in_last_group ? std::string("Invalid padding") : symbol_error("Invalid symbol", text, i);
  }
  return symbol_error("Invalid last symbol", text, data_chars - 1);
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string text(base64_encoded_size(bytes.size()), '=');
  char* out = text.data();
  const std::uint8_t* in = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 6; left -= 6, in += 6, out += 8) {
    const std::uint64_t bits = std::uint64_t{in[0]} << 40 | std::uint64_t{in[1]} << 32 | std::uint64_t{in[2]} << 24 |
                               std::uint64_t{in[3]} << 16 | std::uint64_t{in[4]} << 8 | in[5];
    std::uint64_t sextets = 0;
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) sextets |= (bits >> (42 - 6 * k) & 0x3F) << (8 * k);
    const std::uint64_t chars = encode_lanes(sextets);
    std::memcpy(out, &chars, 8);
  }
  for (; left >= 3; left -= 3, in += 3, out += 4) {
    const std::uint32_t bits = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    out[0] = encode_sextet(bits >> 18);
    out[1] = encode_sextet((bits >> 12) & 63);
    out[2] = encode_sextet((bits >> 6) & 63);
    out[3] = encode_sextet(bits & 63);
  }
  if (left != 0) {
    const std::uint32_t bits = (std::uint32_t{in[0]} << 16) | (left == 2 ? std::uint32_t{in[1]} << 8 : 0);
    out[0] = encode_sextet(bits >> 18);
    out[1] = encode_sextet((bits >> 12) & 63);
    if (left == 2) out[2] = encode_sextet((bits >> 6) & 63);
  }
  return text;
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  auto size = decoded_size(text);
  if (!size) return Err{std::move(size).error()};
  std::vector<std::uint8_t> bytes(*size);
  if (auto error = decode_into(text, bytes.data(), bytes.size())) return Err{std::move(*error)};
  return bytes;
}

Result<SecretBytes> base64_decode_secret(std::string_view text) {
  auto size = decoded_size(text);
  if (!size) return Err{std::move(size).error()};
  SecretBytes bytes(*size);
  if (auto error = decode_into(text, bytes.data(), bytes.size())) return Err{std::move(*error)};
  return bytes;
}

}  // namespace quorvel::crypto
