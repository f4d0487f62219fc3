#pragma once

#include "app/command_registry.hpp"

namespace quorvel::commands {

// Every command this build answers: the rows of each area. Any other name answers
// "Command {} not found".
app::CommandRegistry registry();

}  // namespace quorvel::commands
