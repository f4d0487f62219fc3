/*
 * Runs accounting commands, either directly or as registry rows, and both ways end in
 * checked_call, so neither can skip the session check. A failed check or call comes back as error
 * text, a successful call as its JSON.
 */
#include "accounting/accounting_command.hpp"

#include "accounting/service_client.hpp"

namespace quorvel::accounting {
namespace {

// The session check, then the call.
app::CommandOutcome checked_call(const AccountingCall& call, const AccountingAccess& access,
                                 const app::CommandArguments& args) {
  if (!access.client.ensure_session(backend::Backend::Solvarin)) {
    return Err{identity::auth_error_text(identity::AuthError::forbidden())};
  }
  auto answer = call(access, args);
  if (!answer) return Err{identity::auth_error_text(answer.error())};
  return std::move(answer).value();
}

}  // namespace

app::CommandOutcome AccountingCommand::run(const AccountingAccess& access, const app::CommandArguments& args) const {
  return checked_call(call, access, args);
}

std::vector<app::CommandRow> command_rows(std::vector<AccountingCommand> commands) {
  std::vector<app::CommandRow> rows;
  rows.reserve(commands.size());
  for (auto& command : commands) {
    // The call is moved into the function, because the row outlives the command list given here.
    auto function = [call = std::move(command.call)](const app::AppHandle& app, const app::CommandArguments& args) {
      // AccountingAccess keeps only a reference to the client, so this local must live until the
      // call returns.
      const auto client = accounting_client(app);
      return checked_call(call, AccountingAccess{client}, args);
    };
    rows.push_back({command.name, std::move(command.arguments), std::move(function)});
  }
  return rows;
}

}  // namespace quorvel::accounting
