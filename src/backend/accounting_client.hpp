#pragma once
// The client of the accounting back ends. Every request gets a new HTTPS client with the
// program's TLS settings: a call has 20 seconds for the whole exchange, while an upload or a
// download runs as long as it moves (20 seconds to connect, then it ends only when less than 1 KiB
// a second has moved for 30 seconds). What outlives a request lives in the session slots, and the
// client alone reads and writes them: every request of a session goes out the same way, with the
// cookie, its 401 and its status check, so that callers name only a path and what to send. All
// calls block the calling task and may run on many tasks at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/session_slots.hpp"
#include "base/result.hpp"
#include "identity/auth_error.hpp"
#include "net/https_client.hpp"
#include "platform/atomic_file.hpp"

namespace quorvel::backend {

using identity::AuthError;

// Where the back ends are: https URLs of scheme and host, without a trailing '/'.
struct BackendEndpoints {
  std::string orbentis_url;
  std::string solvarin_url;
  // A PEM file of trust anchors added to the built-in ones (tests and local development only).
  std::string extra_anchor_file;
  // When not empty: why that back end cannot be reached (its URL is not given); its requests fail
  // with it as a Transport error.
  std::string orbentis_unusable;
  std::string solvarin_unusable;
};

// What a download brought: the whole file, written into a file in progress in the Downloads
// folder, and the name the server proposed for it.
struct Download {
  platform::FileInProgress file;
  std::optional<std::string> proposed_name;
};

// The file part of an upload form.
struct FormFile {
  std::string filename;
  std::string content_type;
  std::span<const std::uint8_t> bytes;  // borrowed for the call
};

class AccountingClient {
 public:
  explicit AccountingClient(BackendEndpoints endpoints, SessionSlots& slots = session_slots());

  // The back end's Kyber-1024 public key (Base64), from the cache when it holds one.
  Result<std::string, AuthError> fetch_server_pubkey(Backend backend) const;

  // Opens a cookie session with the credentials sealed in the envelope; on success the cookie and
  // the credentials are kept for later requests and silent re-logins.
  Result<void, AuthError> backend_login(Backend backend, std::string_view username, std::string_view password) const;

  // Whether the back end confirms the session, after at most one silent re-login with the stored
  // credentials. Never fails: every problem counts as no usable session.
  bool ensure_session(Backend backend) const;

  // Seals the request record's JSON, posts it with the session cookie (after a 401 once more, the
  // same bytes, once the session has been confirmed) and opens the reply. `read` turns the opened
  // text into the reply record or answers the parser's error text.
  template <class Reply, class Reader>
  Result<Reply, AuthError> post_encrypted(Backend backend, std::string_view path, std::string request_json,
                                          Reader&& read) const {
    std::optional<Reply> reply;
    auto sent = post_encrypted_text(backend, path, std::move(request_json), [&](std::string_view text) -> Status {
      auto parsed = read(text);
      if (!parsed) return Err{std::move(parsed).error()};
      reply.emplace(std::move(parsed).value());
      return {};
    });
    if (!sent) return Err{std::move(sent).error()};
    return std::move(*reply);
  }

  // The untyped form of post_encrypted.
  Result<void, AuthError> post_encrypted_text(Backend backend, std::string_view path, std::string request_json,
                                              const std::function<Status(std::string_view)>& read) const;

  // A multipart form with the session cookie alone: first the file part ("file", with its name and
  // content type; the bytes are borrowed, not copied, and must outlive the call), then one text
  // part per field, in order. A content type that is no media type fails before anything is sent.
  // A 401 is Forbidden at once (no session check, no resend); any other status outside 200-299 is
  // "HTTP {status}: {body text}". `read` turns a successful reply's body into the reply record.
  template <class Reply, class Reader>
  Result<Reply, AuthError> upload_multipart(Backend backend, std::string_view path, const FormFile& file,
                                            const std::vector<std::pair<std::string, std::string>>& fields,
                                            Reader&& read) const {
    std::optional<Reply> reply;
    auto sent = upload_multipart_text(backend, path, file, fields, [&](std::string_view body) -> Status {
      auto parsed = read(body);
      if (!parsed) return Err{std::move(parsed).error()};
      reply.emplace(std::move(parsed).value());
      return {};
    });
    if (!sent) return Err{std::move(sent).error()};
    return std::move(*reply);
  }

  // The untyped form of upload_multipart.
  Result<void, AuthError> upload_multipart_text(Backend backend, std::string_view path, const FormFile& file,
                                                const std::vector<std::pair<std::string, std::string>>& fields,
                                                const std::function<Status(std::string_view)>& read) const;

  // GET of a document with the session cookie; no session check and no resend. The body goes
  // straight into a new file in `folder` (made when missing), at most 1 GiB of it, so that it is
  // never held in memory whole. No folder: "kein Download-Ordner", once the reply is a document.
  Result<Download, AuthError> download_file(Backend backend, std::string_view path,
                                            const std::optional<std::filesystem::path>& folder) const;

  // DELETE with the session cookie alone; any status within 200-299 is success and the body is
  // never read. A 401 is Forbidden at once, any other status "HTTP {status}".
  Result<void, AuthError> delete_resource(Backend backend, std::string_view path) const;

 private:
  // A sealed call or a session check, limited by its length; or an upload or a download, limited
  // by its progress.
  enum class Pace { call, transfer };

  // What came back of a request in the session: the head, and why the body broke off when it was
  // read and did not arrive whole.
  struct SessionReply {
    net::ResponseHead head;
    std::optional<net::HttpError> body_failure;
  };

  // The one way a request goes out with the back end's session cookie: no cookie is Forbidden and
  // a form that cannot be built is Unexpected, both before anything is sent; no reply at all is
  // Transport. The body is read only when `read_body` wants it, and goes to `on_chunk` as it
  // arrives, at most `body_limit` bytes of it. The status is the caller's to judge.
  Result<SessionReply, AuthError> send_in_session(Backend backend, net::Request request, Pace pace,
                                                  const std::function<bool(const net::ResponseHead&)>& read_body,
                                                  const std::function<bool(std::string_view)>& on_chunk,
                                                  std::uint64_t body_limit) const;

  // A new client for one request of that pace.
  Result<net::HttpsClient, AuthError> client_for(Pace pace) const;
  std::string url(Backend backend, std::string_view path) const;

  BackendEndpoints endpoints_;
  SessionSlots& slots_;
};

}  // namespace quorvel::backend
