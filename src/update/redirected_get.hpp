#pragma once
// The updater's GET requests, which follow the redirects release hosts answer with: at most
// kMaxRedirects of them, each to an https URL, each sent by the same client (so with the same
// trust anchors and TLS settings as the first request) and with the same headers.

#include <cstdint>

#include "base/result.hpp"
#include "net/https_client.hpp"

namespace quorvel::update {

inline constexpr int kMaxRedirects = 5;

// The final response to `request` (a GET), its body read up to `body_limit`. A 301, 302, 303, 307
// or 308 with a Location is followed (its own body left unread); any other status, a redirect
// without a Location included, is the caller's to judge. Fails with the client's text, when a
// redirect leads anywhere but to an https URL, or when the answer to the last redirect allowed is
// one more.
Result<net::Response> get_following_redirects(const net::HttpsClient& client, net::Request request,
                                              std::uint64_t body_limit);

}  // namespace quorvel::update
