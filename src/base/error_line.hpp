#pragma once
// The one way the program writes a line to standard error.

#include <initializer_list>
#include <string_view>

namespace quorvel {

// Writes the parts and a line feed as one line, flushed. Lines written from several threads at
// once never mix. It asks for no memory, so it can also report that memory ran out:
//
//   write_error_line({"quorvel: a task ended by an internal error: ", e.what()});
void write_error_line(std::initializer_list<std::string_view> parts) noexcept;

}  // namespace quorvel
