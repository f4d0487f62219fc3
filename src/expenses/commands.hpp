#pragma once
// The nine expense commands of the page. Five are rows of the generic envelope command; the
// upload, the deletion and the two downloads are calls of their own. Every one reads its arguments
// first (the dispatcher does, by the command table), then checks the Solvarin session, then runs.

#include <vector>

#include "commands/accounting_command.hpp"

namespace quorvel::expenses {

std::vector<commands::AccountingCommand> expense_commands();

}  // namespace quorvel::expenses
