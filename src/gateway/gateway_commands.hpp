#pragma once
// The gateway's commands: `start_netz_stream`, `app_action` and `ssh_zugang`, over the identity
// server that the settings name and the device key in this user's store.

#include <memory>
#include <vector>

#include "app/app_handle.hpp"
#include "app/command_registry.hpp"
#include "gateway/gateway_stream.hpp"
#include "identity/identity_client.hpp"

namespace quorvel::gateway {

// The registry's rows of the three commands: a new gateway command is one more row here.
// `start_netz_stream` starts `stream`, the registry's one stream.
std::vector<app::CommandRow> gateway_commands(std::shared_ptr<GatewayStream> stream);

// Starts the stream on a thread of its own unless it runs, else has it follow the session's
// device (see GatewayStream), and answers null at once; the error text when it could not start.
// The stream relays every frame it receives until the process ends.
app::CommandOutcome start_netz_stream(const app::AppHandle& app, GatewayStream& stream,
                                     identity::IdentityConfig config);

// `req`: any JSON value, sent on unchanged. Null once the gateway took it.
app::CommandOutcome app_action(const identity::IdentityConfig& config, const app::CommandArguments& args);

// `host`, `art`, `name`: the access wanted. The private key text, which the page shows once.
app::CommandOutcome ssh_zugang(const identity::IdentityConfig& config, const app::CommandArguments& args);

}  // namespace quorvel::gateway
