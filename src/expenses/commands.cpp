#include "expenses/commands.hpp"

#include "commands/service_access.hpp"
#include "expenses/calls.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::expenses {
namespace {

// The session check, then the call; an AuthError becomes the page's error text.
template <class Call>
app::CommandOutcome with_session(const app::AppHandle& app, Call&& call) {
  const auto client = commands::accounting_client(app);
  if (auto session = commands::require_session(client); !session) {
    return Err{identity::auth_error_text(session.error())};
  }
  auto outcome = call(client);
  if (!outcome) return Err{identity::auth_error_text(outcome.error())};
  return std::move(outcome).value();
}

app::JsonText path_answer(const std::string& path) {
  app::JsonText answer;
  wire::append_string(answer.text, path);
  return answer;
}

}  // namespace

app::CommandOutcome upload(const app::AppHandle& app, const app::CommandArguments& args) {
  return with_session(app, [&](const backend::AccountingClient& client) -> Result<app::JsonText, AuthError> {
    auto reply = upload_receipt(client, args.u32("jahr"), args.text("monat"), args.text("filename"),
                                args.text("contentType"), args.bytes("bytes"));
    if (!reply) return Err{std::move(reply).error()};
    app::JsonText answer;
    wire::append_integer(answer.text, reply->beleg_id);
    return answer;
  });
}

app::CommandOutcome delete_beleg(const app::AppHandle& app, const app::CommandArguments& args) {
  return with_session(app, [&](const backend::AccountingClient& client) -> Result<app::JsonText, AuthError> {
    if (auto deleted = delete_receipt(client, args.u64("belegId")); !deleted) return Err{std::move(deleted).error()};
    return app::json_null();
  });
}

app::CommandOutcome download_beleg(const app::AppHandle& app, const app::CommandArguments& args) {
  return with_session(app, [&](const backend::AccountingClient& client) -> Result<app::JsonText, AuthError> {
    auto path = download_receipt(client, args.u64("belegId"));
    if (!path) return Err{std::move(path).error()};
    return path_answer(*path);
  });
}

app::CommandOutcome download_report(const app::AppHandle& app, const app::CommandArguments& args) {
  return with_session(app, [&](const backend::AccountingClient& client) -> Result<app::JsonText, AuthError> {
    auto path = expenses::download_report(client, args.u32("jahr"), args.text("monat"), args.text("fmt"));
    if (!path) return Err{std::move(path).error()};
    return path_answer(*path);
  });
}

}  // namespace quorvel::expenses
