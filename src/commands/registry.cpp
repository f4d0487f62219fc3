#include "commands/registry.hpp"

#include "commands/current_user.hpp"
#include "commands/envelope_command.hpp"
#include "commands/login.hpp"
#include "commands/service_access.hpp"
#include "expenses/commands.hpp"
#include "gateway/gateway_commands.hpp"
#include "orders/order_commands.hpp"
#include "orders/order_replies.hpp"
#include "orders/order_requests.hpp"

namespace quorvel::commands {
namespace {

// An order command over the accounting client that the settings name.
app::CommandFunction with_accounting(orders::OrderFunction run) {
  return [run = std::move(run)](const app::AppHandle& app, const app::CommandArguments& args) {
    const auto client = accounting_client(app);
    return run(orders::OrderAccess{client}, args);
  };
}

// Name, request record, path below the orders path, reply record (and the one list of it that the
// page receives, where it receives only that).
std::vector<orders::OrderCommand> order_commands() {
  using namespace orders;
  using orders::envelope_command;
  return {
      envelope_command<ListReq, ListResp>("bestellungen_list", "/list", &ListResp::bestellungen),
      envelope_command<CreateReq, MutResp>("bestellungen_create", "/create"),
      envelope_command<StatusReq, MutResp>("bestellungen_status", "/status"),
      envelope_command<ArchiveReq, MutResp>("bestellungen_archive", "/archive"),
      envelope_command<EinsendenReq, MutResp>("bestellungen_einsenden", "/einsenden"),
      envelope_command<FieldReq, MutResp>("bestellungen_field", "/field"),
      envelope_command<PositionenAddReq, MutResp>("bestellungen_positionen_add", "/positionen-add"),
      envelope_command<PositionUpdateReq, MutResp>("bestellungen_position_update", "/position-update"),
      envelope_command<PositionDeleteReq, MutResp>("bestellungen_position_delete", "/position-delete"),
      envelope_command<IdReq, MutResp>("bestellungen_tracking_refresh", "/tracking-refresh"),
      envelope_command<IdReq, AuditResp>("bestellungen_audit", "/audit", &AuditResp::eintraege),
      envelope_command<AdUsersReq, AdUsersResp>("bestellungen_ad_users", "/ad-users", &AdUsersResp::users),
      document_command(),
  };
}

}  // namespace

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
  for (auto& command : order_commands()) commands.add(command.name, with_accounting(std::move(command.run)));
  return commands;
}

}  // namespace quorvel::commands
