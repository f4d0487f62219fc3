#include "accounting/accounting_command.hpp"

#include "accounting/service_client.hpp"

namespace quorvel::accounting {

app::CommandOutcome AccountingCommand::run(const AccountingAccess& access, const app::CommandArguments& args) const {
  if (!access.client.ensure_session(backend::Backend::Solvarin)) {
    return Err{identity::auth_error_text(identity::AuthError::forbidden())};
  }
  auto answer = call(access, args);
  if (!answer) return Err{identity::auth_error_text(answer.error())};
  return std::move(answer).value();
}

void add_accounting_commands(app::CommandRegistry& registry, std::vector<AccountingCommand> rows) {
  for (auto& row : rows) {
    const std::string_view name = row.name;
    registry.add(name, [row = std::move(row)](const app::AppHandle& app, const app::CommandArguments& args) {
      const auto client = accounting_client(app);
      return row.run(AccountingAccess{client}, args);
    });
  }
}

}  // namespace quorvel::accounting
