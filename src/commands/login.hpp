#pragma once

#include <vector>

#include "app/app_handle.hpp"
#include "app/command_registry.hpp"

namespace quorvel::commands {

// The registry's rows of `login` and `logout`.
std::vector<app::CommandRow> sign_in_commands();

// Signs in at the identity server (which stores the device key), keeps the session, then opens
// the accounting service's session with the same credentials. A failure there is written to
// standard error only; the answer is the signed-in User either way.
app::CommandOutcome login(const app::AppHandle& app, const app::CommandArguments& args);

// Forgets the session, the stored device key (when a session was held) and the sessions and
// credentials of both accounting back ends. Answers null.
app::CommandOutcome logout(const app::AppHandle& app, const app::CommandArguments& args);

}  // namespace quorvel::commands
