#include "accounting/envelope_command.hpp"

#include <cctype>
#include <stdexcept>

#include "app/command_table.hpp"
#include "wire/record_io.hpp"

namespace quorvel::wire {

// Only ever written, never read.
template void append_json<accounting::EmptyRequest>(std::string&, const accounting::EmptyRequest&);

}  // namespace quorvel::wire

namespace quorvel::accounting::detail {

std::string argument_key(std::string_view member_key) {
  std::string key;
  bool upper = false;
  for (const char c : member_key) {
    if (c == '_') {
      upper = true;
      continue;
    }
    key.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    upper = false;
  }
  return key;
}

std::vector<std::string> argument_keys(std::string_view command, const std::vector<std::string_view>& member_keys,
                                       const std::vector<app::ArgumentType>& member_types) {
  const auto* spec = app::find_command(command);
  if (spec == nullptr) throw std::logic_error("no command `" + std::string(command) + "` in the command table");
  std::vector<std::string> keys;
  for (const auto member : member_keys) keys.push_back(argument_key(member));
  bool same = spec->arguments.size() == keys.size();
  for (std::size_t i = 0; same && i < keys.size(); ++i) {
    same = spec->arguments[i].key == keys[i] && spec->arguments[i].type == member_types[i];
  }
  if (!same) {
    throw std::logic_error("the request record of `" + std::string(command) + "` does not match its arguments");
  }
  return keys;
}

}  // namespace quorvel::accounting::detail
