#pragma once
// The commands of the accounting service Solvarin: every order and expense command. Each is a row
// of a name, the arguments it reads and a call; running it confirms the Solvarin session first
// (after at most one silent log-in, else Forbidden before anything else is sent), then runs the
// call, and an AuthError becomes the page's error text. Arguments are read (by the row's specs)
// before the row runs, so a refused argument reaches neither the session check nor the service.
//
//   {"auslagen_delete", {{"belegId", app::ArgumentType::u64}}, delete_beleg}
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
  std::vector<app::ArgumentSpec> arguments;  // in reading order
  AccountingCall call;

  // The session check, then the call.
  app::CommandOutcome run(const AccountingAccess& access, const app::CommandArguments& args) const;
};

// The registry's rows of `commands`, each over the accounting client that the settings name at the
// time of the call.
std::vector<app::CommandRow> command_rows(std::vector<AccountingCommand> commands);

}  // namespace quorvel::accounting
