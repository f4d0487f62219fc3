#pragma once
// The few text operations that file names, header values and server texts need: lossy UTF-8,
// trimming of white space as Unicode defines it, and control characters.

#include <string>
#include <string_view>

namespace quorvel {

// Every byte that does not start a valid sequence becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// Strips Unicode white space (U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000) from both ends; bytes that are not valid UTF-8 stay.
std::string_view trim_whitespace(std::string_view text);

// True when the text holds a C0 control (U+0000-U+001F), DEL or a C1 control (U+0080-U+009F).
bool has_control_character(std::string_view text);

// True when a byte is an ASCII control (0x00-0x1F) or DEL: the bytes that could end a line of a
// request early or start another. Bytes above 0x7F are not looked at.
bool has_ascii_control(std::string_view text);

// True when every byte is a horizontal tab or lies in 0x20-0x7E: header values we read at all.
bool is_plain_header_text(std::string_view value);

}  // namespace quorvel
