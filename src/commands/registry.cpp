#include "commands/registry.hpp"

#include "accounting/accounting_command.hpp"
#include "app/settings.hpp"
#include "commands/current_user.hpp"
#include "commands/login.hpp"
#include "expenses/commands.hpp"
#include "gateway/gateway_commands.hpp"
#include "orders/order_commands.hpp"

namespace quorvel::commands {

app::CommandRegistry registry() {
  app::CommandRegistry commands;
  commands.add("current_user", current_user);
  commands.add("login", login);
  commands.add("logout", logout);
  commands.add("start_netz_stream", [](const app::AppHandle& app, const app::CommandArguments&) {
    return gateway::start_netz_stream(app, app::identity_config(app.settings()));
  });
  commands.add("app_action", [](const app::AppHandle& app, const app::CommandArguments& args) {
    return gateway::app_action(app::identity_config(app.settings()), args);
  });
  commands.add("ssh_zugang", [](const app::AppHandle& app, const app::CommandArguments& args) {
    return gateway::ssh_zugang(app::identity_config(app.settings()), args);
  });

  accounting::add_accounting_commands(commands, expenses::expense_commands());
  accounting::add_accounting_commands(commands, orders::order_commands());
  return commands;
}

}  // namespace quorvel::commands
