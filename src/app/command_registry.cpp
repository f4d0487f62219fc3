#include "app/command_registry.hpp"

#include <stdexcept>

namespace quorvel::app {

CommandRegistry& CommandRegistry::add(std::string_view name, CommandFunction function) {
  const CommandSpec* command = find_command(name);
  if (command == nullptr) throw std::logic_error("no command `" + std::string(name) + "` in the command table");
  auto& slot = functions_[command_index(*command)];
  if (slot) throw std::logic_error("command `" + std::string(name) + "` registered twice");
  if (!function) throw std::logic_error("command `" + std::string(name) + "` registered without a function");
  slot = std::move(function);
  return *this;
}

const CommandFunction* CommandRegistry::find(const CommandSpec& command) const {
  const auto& slot = functions_[command_index(command)];
  return slot ? &slot : nullptr;
}

}  // namespace quorvel::app
