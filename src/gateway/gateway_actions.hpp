#pragma once
// Sealed gateway actions: one JSON payload, sealed under the device key and posted to the
// identity server's action path with the application key and the device id. What an action means
// is the server's business; nothing here looks into the payload.

#include <functional>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "identity/auth_error.hpp"
#include "identity/identity_client.hpp"
#include "wire/service_replies.hpp"
#include "wire/value.hpp"

namespace quorvel::gateway {

// What an action needs from outside: the identity server and the stored device-key record.
struct ActionSource {
  identity::IdentityConfig config;
  std::function<std::optional<wire::Gespeichert>()> load_record;
};

// Sends `payload` once (never again, whatever comes back). Null on a 2xx reply, whose body is not
// read; otherwise the error, e.g. Unexpected("HTTP 403 Forbidden: {body}").
Result<void, identity::AuthError> app_action(const ActionSource& source, const wire::Value& payload);

// Asks for SSH access to `host` and answers the private key text that the reply carries sealed
// under the same device key.
Result<std::string, identity::AuthError> ssh_zugang(const ActionSource& source, const std::string& host,
                                                    const std::string& art, const std::string& name);

}  // namespace quorvel::gateway
