#pragma once
// The nine expense commands of the page. Five are rows of the generic envelope command; the
// upload, the deletion and the two downloads are calls of their own. Every one reads its arguments
// first (the dispatcher does, by the row's specs), then checks the Solvarin session, then runs. The
// registry takes them as they are (accounting::command_rows): a new expense command is one more
// row here.

#include <vector>

#include "accounting/accounting_command.hpp"

namespace quorvel::expenses {

std::vector<accounting::AccountingCommand> expense_commands();

}  // namespace quorvel::expenses
