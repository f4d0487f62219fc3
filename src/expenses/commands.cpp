#include "expenses/commands.hpp"

#include <string>

#include "accounting/envelope_command.hpp"
#include "expenses/calls.hpp"
#include "expenses/records.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::expenses {
namespace {

using accounting::AccountingAccess;
using accounting::envelope_command;
using app::ArgumentType;
using Answer = Result<app::JsonText, AuthError>;

// auslagen_upload: the new receipt's id, as a number.
Answer upload(const AccountingAccess& access, const app::CommandArguments& args) {
  auto reply = upload_receipt(access.client, args.u32("jahr"), args.text("monat"), args.text("filename"),
                              args.text("contentType"), args.bytes("bytes"));
  if (!reply) return Err{std::move(reply).error()};
  app::JsonText answer;
  wire::append_integer(answer.text, reply->beleg_id);
  return answer;
}

// auslagen_delete: null.
Answer delete_beleg(const AccountingAccess& access, const app::CommandArguments& args) {
  if (auto deleted = delete_receipt(access.client, args.u64("belegId")); !deleted) return Err{std::move(deleted).error()};
  return app::json_null();
}

Answer path_answer(Result<std::string, AuthError> path) {
  if (!path) return Err{std::move(path).error()};
  app::JsonText answer;
  wire::append_string(answer.text, *path);
  return answer;
}

// auslagen_beleg_download and auslagen_download: the saved file's path.
Answer download_beleg(const AccountingAccess& access, const app::CommandArguments& args) {
  return path_answer(download_receipt(access.client, args.u64("belegId"), access.environment));
}

Answer download_month(const AccountingAccess& access, const app::CommandArguments& args) {
  return path_answer(
      download_report(access.client, args.u32("jahr"), args.text("monat"), args.text("fmt"), access.environment));
}

}  // namespace

std::vector<accounting::AccountingCommand> expense_commands() {
  using accounting::drop_reply;
  using accounting::EmptyRequest;
  return {
      // The page gets the history's entries alone, a JSON array.
      envelope_command<EmptyRequest, HistResp>("auslagen_historie", "/api/auslagen/historie", &HistResp::entries),
      // The month with its receipts, whole.
      envelope_command<MonatReq, OpenResp>("auslagen_open", "/api/auslagen/open"),
      // The month's header fields and the booking of one receipt: the reply must open and be JSON.
      envelope_command<KopfReq>("auslagen_kopf", "/api/auslagen/kopf", drop_reply),
      envelope_command<KontierungReq>("auslagen_kontierung", "/api/auslagen/beleg/kontierung", drop_reply),
      // The outcome whole, also when its status says the month was not sent.
      envelope_command<MonatReq, SubmitResp>("auslagen_submit", "/api/auslagen/submit"),
      {"auslagen_upload",
       {{"jahr", ArgumentType::u32},
        {"monat", ArgumentType::text},
        {"filename", ArgumentType::text},
        {"contentType", ArgumentType::text},
        {"bytes", ArgumentType::bytes}},
       upload},
      {"auslagen_delete", {{"belegId", ArgumentType::u64}}, delete_beleg},
      {"auslagen_beleg_download", {{"belegId", ArgumentType::u64}}, download_beleg},
      {"auslagen_download", {{"jahr", ArgumentType::u32}, {"monat", ArgumentType::text}, {"fmt", ArgumentType::text}},
       download_month},
  };
}

}  // namespace quorvel::expenses
