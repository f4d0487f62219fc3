#include "orders/order_commands.hpp"

#include <string>

#include "backend/downloads.hpp"
#include "accounting/envelope_command.hpp"
#include "orders/order_calls.hpp"
#include "orders/order_replies.hpp"
#include "orders/order_requests.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::orders {
namespace {

using accounting::AccountingAccess;
using accounting::envelope_command;
using app::ArgumentType;
using identity::AuthError;

std::string below_orders(std::string_view suffix) { return std::string(kOrdersPath) + std::string(suffix); }

Result<app::JsonText, AuthError> save_document(const AccountingAccess& access, const app::CommandArguments& args) {
  const std::int64_t id = args.i64("id");
  const std::string& art = args.text("art");
  auto saved = backend::download_to_downloads(access.client, backend::Backend::Solvarin, document_path(id, art),
                                              document_fallback_name(id, art), kDocumentDefaultName,
                                              access.environment);
  if (!saved) return Err{std::move(saved).error()};
  app::JsonText answer;
  wire::append_string(answer.text, *saved);
  return answer;
}

}  // namespace

// Name, request record (which names the arguments), path below the orders path, reply record (and
// the one list of it that the page receives, where it receives only that).
std::vector<accounting::AccountingCommand> order_commands() {
  return {
      envelope_command<ListReq, ListResp>("bestellungen_list", below_orders("/list"), &ListResp::bestellungen),
      envelope_command<CreateReq, MutResp>("bestellungen_create", below_orders("/create")),
      envelope_command<StatusReq, MutResp>("bestellungen_status", below_orders("/status")),
      envelope_command<ArchiveReq, MutResp>("bestellungen_archive", below_orders("/archive")),
      envelope_command<EinsendenReq, MutResp>("bestellungen_einsenden", below_orders("/einsenden")),
      envelope_command<FieldReq, MutResp>("bestellungen_field", below_orders("/field")),
      envelope_command<PositionenAddReq, MutResp>("bestellungen_positionen_add", below_orders("/positionen-add")),
      envelope_command<PositionUpdateReq, MutResp>("bestellungen_position_update", below_orders("/position-update")),
      envelope_command<PositionDeleteReq, MutResp>("bestellungen_position_delete", below_orders("/position-delete")),
      envelope_command<IdReq, MutResp>("bestellungen_tracking_refresh", below_orders("/tracking-refresh")),
      envelope_command<IdReq, AuditResp>("bestellungen_audit", below_orders("/audit"), &AuditResp::eintraege),
      envelope_command<AdUsersReq, AdUsersResp>("bestellungen_ad_users", below_orders("/ad-users"), &AdUsersResp::users),
      {"bestellungen_dokument", {{"id", ArgumentType::i64}, {"art", ArgumentType::text}}, save_document},
  };
}

}  // namespace quorvel::orders
