#include "commands/registry.hpp"

#include "commands/current_user.hpp"
#include "commands/login.hpp"
#include "expenses/commands.hpp"
#include "gateway/gateway_commands.hpp"
#include "orders/order_commands.hpp"

namespace quorvel::commands {

std::vector<accounting::AccountingCommand> accounting_commands() {
  auto commands = expenses::expense_commands();
  for (auto& command : orders::order_commands()) commands.push_back(std::move(command));
  return commands;
}

app::CommandRegistry registry() {
  app::CommandRegistry commands;
  // One stream for the registry's commands: the gateway's start it, `logout` ends its cycle.
  auto stream = std::make_shared<gateway::GatewayStream>();
  commands.add(session_commands());
  commands.add(sign_in_commands(stream));
  commands.add(gateway::gateway_commands(stream));
  commands.add(accounting::command_rows(accounting_commands()));
  return commands;
}

}  // namespace quorvel::commands
