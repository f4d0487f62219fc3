#pragma once

#include <vector>

#include "app/app_handle.hpp"
#include "app/command_registry.hpp"

namespace quorvel::commands {

// The registry's row of `current_user`.
std::vector<app::CommandRow> session_commands();

// Who is signed in: the session's user name and groups, or null. Never fails; runs inline, so it
// only copies under the session lock.
app::CommandOutcome current_user(const app::AppHandle& app, const app::CommandArguments& args);

}  // namespace quorvel::commands
