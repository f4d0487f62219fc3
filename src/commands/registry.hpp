#pragma once

#include <vector>

#include "accounting/accounting_command.hpp"
#include "app/command_registry.hpp"

namespace quorvel::commands {

// Every command this build answers: the rows of each area. Any other name answers
// "Command {} not found".
app::CommandRegistry registry();

// The commands of the registry that run in the accounting service's session (every order and
// expense command), as the rows they are made from.
std::vector<accounting::AccountingCommand> accounting_commands();

}  // namespace quorvel::commands
