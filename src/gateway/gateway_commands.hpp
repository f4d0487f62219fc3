#pragma once
// The gateway's commands: `start_netz_stream`, `app_action` and `ssh_zugang`, over the identity
// server that the settings name and the device key in this user's store.

#include <vector>

#include "app/app_handle.hpp"
#include "app/command_registry.hpp"
#include "identity/identity_client.hpp"

namespace quorvel::gateway {

// The registry's rows of the three commands: a new gateway command is one more row here.
std::vector<app::CommandRow> gateway_commands();

// Starts the stream on a thread of its own, unless it runs already, and answers null at once
// either way. The stream relays every frame it receives until the process ends.
app::CommandOutcome start_netz_stream(const app::AppHandle& app, identity::IdentityConfig config);

// `req`: any JSON value, sent on unchanged. Null once the gateway took it.
app::CommandOutcome app_action(const identity::IdentityConfig& config, const app::CommandArguments& args);

// `host`, `art`, `name`: the access wanted. The private key text, which the page shows once.
app::CommandOutcome ssh_zugang(const identity::IdentityConfig& config, const app::CommandArguments& args);

}  // namespace quorvel::gateway
