#pragma once

#include "app/command_registry.hpp"

namespace quorvel::commands {

// Every command this build answers. A command of the table that is not registered here answers
// "Command {} not found".
app::CommandRegistry registry();

}  // namespace quorvel::commands
