#pragma once
// The thirteen order commands. Twelve are rows of the generic envelope command: the request record
// goes sealed to its path below the orders path, and the page receives the reply whole or only its
// one list. The thirteenth, `bestellungen_dokument`, saves the document `art` of the order `id`
// into the Downloads folder and answers the saved file's full path. The registry takes them as
// they are (accounting::command_rows): a new order command is one more row here.

#include <vector>

#include "accounting/accounting_command.hpp"

namespace quorvel::orders {

std::vector<accounting::AccountingCommand> order_commands();

}  // namespace quorvel::orders
