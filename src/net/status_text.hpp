#pragma once
// How a status reads in our error texts: the code, a blank and its standard reason phrase.
// The phrase comes from our own table, never from the server's status line.

#include <string>
#include <string_view>

namespace quorvel::net {

// The standard reason phrase of `code`, or empty when the code has none.
std::string_view reason_phrase(int code);

// "404 Not Found"; a code without a phrase reads "599 <unknown status code>".
std::string status_text(int code);

}  // namespace quorvel::net
