#include "commands/registry.hpp"

#include "commands/current_user.hpp"
#include "commands/envelope_command.hpp"
#include "commands/login.hpp"
#include "commands/service_access.hpp"
#include "expenses/commands.hpp"
#include "gateway/gateway_commands.hpp"

namespace quorvel::commands {

app::CommandRegistry registry() {
  app::CommandRegistry commands;
  commands.add("current_user", current_user);
  commands.add("login", login);
  commands.add("logout", logout);
  commands.add("start_netz_stream", [](const app::AppHandle& app, const app::CommandArguments&) {
    return gateway::start_netz_stream(app, identity_config(app));
  });
  commands.add("app_action", [](const app::AppHandle& app, const app::CommandArguments& args) {
    return gateway::app_action(identity_config(app), args);
  });
  commands.add("ssh_zugang", [](const app::AppHandle& app, const app::CommandArguments& args) {
    return gateway::ssh_zugang(identity_config(app), args);
  });

  commands.add("auslagen_historie", envelope_command(expenses::history));
  commands.add("auslagen_open", envelope_command(expenses::open_month));
  commands.add("auslagen_kopf", envelope_command(expenses::save_header));
  commands.add("auslagen_kontierung", envelope_command(expenses::save_booking));
  commands.add("auslagen_submit", envelope_command(expenses::submit_month));
  commands.add("auslagen_upload", expenses::upload);
  commands.add("auslagen_delete", expenses::delete_beleg);
  commands.add("auslagen_beleg_download", expenses::download_beleg);
  commands.add("auslagen_download", expenses::download_report);
  return commands;
}

}  // namespace quorvel::commands
