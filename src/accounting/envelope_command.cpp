/*
 * Turns the member keys of request records into argument keys and instantiates the JSON writer for
 * the empty request.
 */
#include "accounting/envelope_command.hpp"

#include <cctype>

#include "wire/record_io.hpp"

namespace quorvel::wire {

// Only ever written, never read.
template void append_json<accounting::EmptyRequest>(std::string&, const accounting::EmptyRequest&);

}  // namespace quorvel::wire

namespace quorvel::accounting::detail {

// An underscore is dropped and raises the next other character, so "beleg_id" gives "belegId".
std::string argument_key(std::string_view member_key) {
  std::string key;
  bool upper = false;
  for (const char c : member_key) {
    if (c == '_') {
      upper = true;
      continue;
    }
    // toupper is undefined for negative values, hence the unsigned cast.
    key.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    upper = false;
  }
  return key;
}

}  // namespace quorvel::accounting::detail
