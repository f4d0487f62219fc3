#include "commands/registry.hpp"

#include "commands/current_user.hpp"
#include "commands/login.hpp"

namespace quorvel::commands {

app::CommandRegistry registry() {
  app::CommandRegistry commands;
  commands.add("current_user", current_user);
  commands.add("login", login);
  commands.add("logout", logout);
  return commands;
}

}  // namespace quorvel::commands
