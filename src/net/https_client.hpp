#pragma once
// The one HTTPS client of the program, over libcurl with OpenSSL. A client is built per
// operation from explicit options and is cheap: every request opens a connection of its own and
// nothing is pooled or kept between requests.
//
//   auto client = HttpsClient::build({.tls = tls_client_config(), .request_timeout = 20s});
//   auto reply = client->send(Request::post(url, JsonBody{body}).header("X-Key", key));

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "net/anchor_certificates.hpp"
#include "net/http_request.hpp"
#include "net/http_response.hpp"
#include "net/reply_limits.hpp"
#include "net/socket_address.hpp"
#include "net/tls_settings.hpp"

namespace quorvel::net {

// Requests to `host` connect to `address` instead of a name lookup; the certificate is still
// checked against `host`.
struct PinnedHost {
  std::string host;
  SocketAddress address;
};

// A transfer that moves fewer than `bytes_per_second` (sent and received together) for a whole
// `window` has stalled.
struct StallLimit {
  std::uint32_t bytes_per_second = 0;
  std::chrono::seconds window{0};
};

struct ClientOptions {
  TlsSettings tls;
  // Establishing the connection (TCP and TLS). None: libcurl's default of 300 s.
  std::optional<std::chrono::milliseconds> connect_timeout;
  // From sending until the whole response has arrived. None: no limit (for streams).
  std::optional<std::chrono::milliseconds> request_timeout;
  // Ends a transfer that has stalled, whatever its length so far: for transfers that no time
  // limit fits, because they may rightly take long as long as they move. None: no such check.
  std::optional<StallLimit> stall_limit;
  std::optional<PinnedHost> pinned;
  // TCP keepalive probes after this long without traffic (then every 10 s), so that a peer that
  // vanished without closing is noticed on a connection that may stay quiet for long. None: off.
  std::optional<std::chrono::seconds> keepalive_idle;
  // Asked while a transfer runs (at least about once a second, also while nothing arrives);
  // true ends the transfer with an error. For long transfers that must stop from outside.
  std::function<bool()> cancelled;
  // Tests only: libcurl options, by libcurl's name ("CURLOPT_PROXY"), to treat as refused, as
  // libcurl refuses them when memory runs out. Empty in the program.
  std::function<bool(std::string_view option)> refuse_option;
};

class HttpsClient {
 public:
  // Fails with a text when the options cannot make a client (an unreadable extra anchor file).
  static Result<HttpsClient, std::string> build(ClientOptions options);

  // Sends the request and reads the whole response. `read_body` sees the head first; when it
  // answers false the body is left unread and the connection dropped. A body longer than
  // `body_limit` is a body error (see reply_limits.hpp).
  //
  // Every request fails before anything is sent when one of its libcurl options cannot be set.
  Result<Response, HttpError> send(const Request& request,
                                   const std::function<bool(const ResponseHead&)>& read_body = {},
                                   std::uint64_t body_limit = kJsonReplyLimit) const;

  // The lower layer of send, and what streams use: `on_head` sees the head first and answers
  // whether the body is read; the body then goes to `on_chunk` in the chunks in which it arrives,
  // at most `body_limit` bytes of it (none: no limit, for streams). Either handler answers false
  // to stop reading, which ends the call without error.
  Result<ResponseHead, HttpError> exchange(const Request& request,
                                           const std::function<bool(const ResponseHead&)>& on_head,
                                           const std::function<bool(std::string_view chunk)>& on_chunk,
                                           std::optional<std::uint64_t> body_limit = std::nullopt) const;

 private:
  HttpsClient(ClientOptions options, AnchorSet anchors) : options_(std::move(options)), anchors_(std::move(anchors)) {}

  ClientOptions options_;
  AnchorSet anchors_;
};

}  // namespace quorvel::net
