#pragma once
// Values from the page that become part of a URL go in as exactly one path segment or one query
// value: whatever bytes they hold, they can neither add a segment, climb out of the path with a
// dot segment, nor start another query parameter.

#include <string>
#include <string_view>

namespace quorvel::backend {

// Every byte outside A-Z a-z 0-9 - . _ ~ becomes %XX; a segment that is "." or ".." is encoded
// whole ("%2E", "%2E%2E"), so it stays a name and is never read as a dot segment.
std::string encode_path_segment(std::string_view value);

// Every byte outside A-Z a-z 0-9 - . _ ~ becomes %XX (a blank is %20, never '+').
std::string encode_query_value(std::string_view value);

// As a value of an HTML form: as encode_query_value, but a blank is '+'.
std::string encode_form_value(std::string_view value);

}  // namespace quorvel::backend
