#pragma once
// The commands of the accounting service Solvarin: every order and expense command. Each is a row
// of a name and a call; running it confirms the Solvarin session first (after at most one silent
// log-in, else Forbidden before anything else is sent), then runs the call, and an AuthError
// becomes the page's error text. Arguments are read (by the command table) before the row runs,
// so a refused argument reaches neither the session check nor the service.
//
//   {"auslagen_delete", [](const AccountingAccess& access, const app::CommandArguments& args) { … }}
//
// Rows of one shape (a sealed request record, one reply record) are made by envelope_command().

#include <functional>
#include <string_view>
#include <vector>

#include "app/command_arguments.hpp"
#include "app/command_registry.hpp"
#include "backend/accounting_client.hpp"
#include "base/result.hpp"
#include "identity/auth_error.hpp"
#include "platform/environment.hpp"

namespace quorvel::accounting {

// What an accounting command reaches: the service, and the environment that names the Downloads
// folder.
struct AccountingAccess {
  const backend::AccountingClient& client;
  platform::Environment environment = platform::process_environment();
};

using AccountingCall =
    std::function<Result<app::JsonText, identity::AuthError>(const AccountingAccess& access,
                                                             const app::CommandArguments& args)>;

struct AccountingCommand {
  std::string_view name;
  AccountingCall call;

  // The session check, then the call.
  app::CommandOutcome run(const AccountingAccess& access, const app::CommandArguments& args) const;
};

// Registers each row, over the accounting client that the settings name at the time of the call.
void add_accounting_commands(app::CommandRegistry& registry, std::vector<AccountingCommand> rows);

}  // namespace quorvel::accounting
