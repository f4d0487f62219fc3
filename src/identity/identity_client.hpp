#pragma once
// The HTTPS clients for the identity server. Its host name is never looked up: connections go to
// the configured fixed address, and the certificate is still checked against the host name.

#include <cstdint>
#include <functional>
#include <string>

#include "base/result.hpp"
#include "identity/auth_error.hpp"
#include "net/https_client.hpp"

namespace quorvel::identity {

// What the identity clients and the login need to know; the caller fills it from the settings.
struct IdentityConfig {
  std::string base_url;       // "https://host", without path and trailing "/"
  std::string fixed_address;  // an IPv4 address in dotted form (or an IPv6 one in brackets)
  std::uint16_t port = 443;   // of the fixed address; only tests and the local stack change it
  std::string app_key;        // sent as X-Quorvel-Key; a secret
  std::string extra_ca;       // a PEM file of extra trust anchors; empty: none
  // When not empty: why the settings cannot be used (one that must be given is not); every client
  // fails with it as a Transport error.
  std::string unusable;
};

// The builder common to both clients. Fails with Transport when the config is unusable, when the
// address does not parse
// ("invalid socket address syntax") or the base URL names no host.
Result<net::ClientOptions, AuthError> identity_client_options(const IdentityConfig& config);

// Sign-in, logout and gateway actions: 15 s for each whole request.
Result<net::HttpsClient, AuthError> identity_client(const IdentityConfig& config);

// The state stream: 10 s to connect, no limit on the response, which stays open; TCP keepalive
// notices a gateway that vanished without closing the connection. `cancelled` (optional) ends a
// running transfer from outside.
Result<net::HttpsClient, AuthError> identity_stream_client(const IdentityConfig& config,
                                                           std::function<bool()> cancelled = {});

}  // namespace quorvel::identity
