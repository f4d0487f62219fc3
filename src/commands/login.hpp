#pragma once

#include <memory>
#include <vector>

#include "app/app_handle.hpp"
#include "app/command_registry.hpp"
#include "gateway/gateway_stream.hpp"

namespace quorvel::commands {

// The registry's rows of `login` and `logout`; `logout` ends the cycle of `stream`, the
// registry's one gateway stream.
std::vector<app::CommandRow> sign_in_commands(std::shared_ptr<gateway::GatewayStream> stream);

// Signs in at the identity server (which stores the device key), keeps the session, then opens
// the accounting service's session with the same credentials. A failure there is written to
// standard error only; the answer is the signed-in User either way.
app::CommandOutcome login(const app::AppHandle& app, const app::CommandArguments& args);

// Forgets the session, the stored device key (when a session was held) and the sessions and
// credentials of both accounting back ends, and ends the gateway stream's cycle in progress, so
// that no frame of the forgotten device follows. Answers null.
app::CommandOutcome logout(const app::AppHandle& app, gateway::GatewayStream& stream);

}  // namespace quorvel::commands
