#include "commands/registry.hpp"

#include "commands/current_user.hpp"

namespace quorvel::commands {

app::CommandRegistry registry() {
  app::CommandRegistry commands;
  commands.add("current_user", current_user);
  return commands;
}

}  // namespace quorvel::commands
