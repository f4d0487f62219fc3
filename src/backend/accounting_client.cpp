#include "backend/accounting_client.hpp"

#include <chrono>
#include <span>

#include "backend/content_disposition.hpp"
#include "backend/envelope.hpp"
#include "backend/set_cookie.hpp"
#include "base/text.hpp"
#include "base/wipe.hpp"
#include "net/media_type.hpp"
#include "net/status_text.hpp"
#include "wire/json_writer.hpp"
#include "wire/request_bodies.hpp"
#include "wire/service_replies.hpp"

namespace quorvel::backend {
namespace {

using namespace std::chrono_literals;

// A sealed call or a session check is small: past this it is not coming.
constexpr auto kRequestTimeout = 20s;
// An upload or a download may rightly take minutes (a large receipt on a slow line, a month's
// archive): it has as long as it moves, and ends only once it has stalled.
constexpr auto kTransferConnectTimeout = 20s;
constexpr net::StallLimit kTransferStall{.bytes_per_second = 1024, .window = 30s};

bool is_success(int status) { return status >= 200 && status <= 299; }

// What the HTTP layer says of a reply body that did not read as the expected record.
std::string decode_error_text(std::string_view parser_error) {
  return "error decoding response body: " + std::string(parser_error);
}

// No answer at all is a transport failure; a reply whose body broke off is an unexpected answer.
AuthError sending_error(const net::HttpError& error) {
  if (error.stage == net::HttpError::Stage::Body) return AuthError::unexpected(net::http_error_text(error));
  return AuthError::transport(net::http_error_text(error));
}

// Read the body only of a successful reply: nobody looks at the body of any other.
const auto kBodyOfSuccess = [](const net::ResponseHead& head) { return is_success(head.status); };
const auto kNoBody = [](const net::ResponseHead&) { return false; };

// Collects a body that is held in memory whole.
std::function<bool(std::string_view)> append_to(std::string& body) {
  return [&body](std::string_view chunk) {
    body.append(chunk);
    return true;
  };
}

// What a request in the session hears from a status that is no success: a 401 (the session has
// ended) is Forbidden, any other status "HTTP {status}".
std::optional<AuthError> status_refusal(int status) {
  if (status == 401) return AuthError::forbidden();
  if (!is_success(status)) return AuthError::unexpected("HTTP " + net::status_text(status));
  return std::nullopt;
}

// The LoginReq's JSON, written into memory reserved up front (every byte may take six when
// escaped), so that no growth of the buffer leaves a copy of the password behind. The record's own
// copy is wiped here, the JSON by the envelope once sealed.
std::string login_request_json(std::string_view username, std::string_view password) {
  wire::LoginReq request{std::string(username), std::string(password)};
  std::string json;
  json.reserve(32 + 6 * (username.size() + password.size()));
  wire::append_json(json, request);
  wipe_text(request.password);
  return json;
}

}  // namespace

AccountingClient::AccountingClient(BackendEndpoints endpoints, SessionSlots& slots)
    : endpoints_(std::move(endpoints)), slots_(slots) {}

Result<net::HttpsClient, AuthError> AccountingClient::client_for(Pace pace) const {
  net::ClientOptions options{.tls = net::tls_client_config(endpoints_.extra_anchor_file)};
  if (pace == Pace::call) {
    options.request_timeout = kRequestTimeout;
  } else {
    options.connect_timeout = kTransferConnectTimeout;
    options.stall_limit = kTransferStall;
  }
  auto client = net::HttpsClient::build(std::move(options));
  if (!client) return Err{AuthError::transport(std::move(client).error())};
  return std::move(client).value();
}

std::string AccountingClient::url(Backend backend, std::string_view path) const {
  const auto& base = backend == Backend::Orbentis ? endpoints_.orbentis_url : endpoints_.solvarin_url;
  return base + std::string(path);
}

Result<AccountingClient::SessionReply, AuthError> AccountingClient::send_in_session(
    Backend backend, net::Request request, Pace pace, const std::function<bool(const net::ResponseHead&)>& read_body,
    const std::function<bool(std::string_view)>& on_chunk, std::uint64_t body_limit) const {
  auto cookie = slots_.get_session_cookie(backend);
  if (!cookie) return Err{AuthError::forbidden()};
  if (const auto* form = std::get_if<net::FormBody>(&request.body)) {
    // A request that cannot be built is no failed exchange.
    if (auto refused = net::form_error(*form)) return Err{AuthError::unexpected(net::http_error_text(*refused))};
  }
  auto client = client_for(pace);
  if (!client) return Err{std::move(client).error()};
  request.header("Cookie", std::move(*cookie));

  // The head is kept apart from the body, so that a body that breaks off still leaves its status.
  std::optional<net::ResponseHead> head;
  auto exchanged = client->exchange(
      request,
      [&](const net::ResponseHead& h) {
        head = h;
        return read_body(h);
      },
      on_chunk, body_limit);
  if (!head) return Err{AuthError::transport(net::http_error_text(exchanged.error()))};
  std::optional<net::HttpError> body_failure;
  if (!exchanged) body_failure = std::move(exchanged).error();
  return SessionReply{std::move(*head), std::move(body_failure)};
}

Result<std::string, AuthError> AccountingClient::fetch_server_pubkey(Backend backend) const {
  // Every exchange starts here: the log-in and each sealed request need the server's key first.
  const auto& unusable = backend == Backend::Orbentis ? endpoints_.orbentis_unusable : endpoints_.solvarin_unusable;
  if (!unusable.empty()) return Err{AuthError::transport(unusable)};
  if (auto cached = slots_.cached_server_key(backend)) return std::move(*cached);

  auto client = client_for(Pace::call);
  if (!client) return Err{std::move(client).error()};
  auto response = client->send(net::Request::get(url(backend, "/api/crypto/server-pubkey")), kBodyOfSuccess);
  if (!response) return Err{sending_error(response.error())};
  if (!is_success(response->status())) {
    return Err{AuthError::unexpected("server-pubkey HTTP " + net::status_text(response->status()))};
  }
  auto wrap = wire::read_json<wire::PubkeyWrap>(response->body);
  if (!wrap) return Err{AuthError::unexpected(decode_error_text(wrap.error()))};
  slots_.cache_server_key(backend, wrap->public_key);
  return std::move(wrap->public_key);
}

Result<void, AuthError> AccountingClient::backend_login(Backend backend, std::string_view username,
                                                         std::string_view password) const {
  auto server_key = fetch_server_pubkey(backend);
  if (!server_key) return Err{std::move(server_key).error()};
  const auto keypair = generate_client_keypair();
  auto envelope = encrypt_request(*server_key, login_request_json(username, password), keypair);
  if (!envelope) return Err{AuthError::unexpected(std::move(envelope).error())};

  auto client = client_for(Pace::call);
  if (!client) return Err{std::move(client).error()};
  // The reply of a log-in is no envelope and is never read.
  auto response = client->send(
      net::Request::post(url(backend, "/auth/login"), net::JsonBody{write_enc_request(*envelope)}), kNoBody);
  if (!response) return Err{AuthError::transport(net::http_error_text(response.error()))};

  std::string cookie;
  for (auto value : response->head.header_values("Set-Cookie")) {
    if (auto pair = set_cookie_pair(value)) {
      if (!cookie.empty()) cookie += "; ";
      cookie += *pair;
    }
  }

  const int status = response->status();
  if (status == 401) return Err{AuthError::forbidden()};
  if (!is_success(status)) return Err{AuthError::unexpected("Login HTTP " + net::status_text(status))};
  if (cookie.empty()) return Err{AuthError::unexpected("Login ohne Set-Cookie")};
  slots_.set_session_cookie(backend, std::move(cookie));
  slots_.store_credentials(backend, Credentials{std::string(username), crypto::SecretBytes::copy_of(password)});
  return {};
}

bool AccountingClient::ensure_session(Backend backend) const {
  std::string body;
  auto reply = send_in_session(backend, net::Request::get(url(backend, "/api/session")), Pace::call, kBodyOfSuccess,
                               append_to(body), net::kJsonReplyLimit);
  if (reply && is_success(reply->head.status) && !reply->body_failure) {
    auto info = wire::read_json<wire::SessionInfo>(body);
    if (info && !info->username.empty()) return true;
  }
  // The copy of the password is wiped when `credentials` goes, whatever the log-in answered.
  auto credentials = slots_.copy_credentials(backend);
  if (!credentials) return false;
  return backend_login(backend, credentials->username, credentials->password.text()).ok();
}

Result<void, AuthError> AccountingClient::post_encrypted_text(Backend backend, std::string_view path,
                                                               std::string request_json,
                                                               const std::function<Status(std::string_view)>& read) const {
  auto server_key = fetch_server_pubkey(backend);
  if (!server_key) return Err{std::move(server_key).error()};
  const auto keypair = generate_client_keypair();
  auto envelope = encrypt_request(*server_key, std::move(request_json), keypair);
  if (!envelope) return Err{AuthError::unexpected(std::move(envelope).error())};
  // Sealed once: a resend after a 401 carries exactly these bytes.
  const std::string body = write_enc_request(*envelope);
  const std::string target = url(backend, path);

  for (bool resent = false;; resent = true) {
    std::string reply_body;
    auto reply = send_in_session(backend, net::Request::post(target, net::JsonBody{body}), Pace::call, kBodyOfSuccess,
                                 append_to(reply_body), net::kJsonReplyLimit);
    if (!reply) return Err{std::move(reply).error()};
    // After a 401 once more, with the cookie that the session check leaves (it may just have
    // logged in again).
    if (reply->head.status == 401 && !resent) {
      if (!ensure_session(backend)) return Err{AuthError::forbidden()};
      continue;
    }
    if (auto refused = status_refusal(reply->head.status)) return Err{std::move(*refused)};
    if (reply->body_failure) return Err{AuthError::unexpected(net::http_error_text(*reply->body_failure))};

    auto sealed = wire::read_json<wire::EncResponse>(reply_body);
    if (!sealed) return Err{AuthError::unexpected(decode_error_text(sealed.error()))};
    auto text = decrypt_response(keypair, {sealed->ct_base64, sealed->nonce_base64, sealed->data_base64});
    std::string failure;
    if (!text) {
      failure = std::move(text).error();
    } else if (auto opened = read(*text); !opened) {
      failure = "JSON parse: " + opened.error();
    } else {
      return {};
    }
    // A reply that does not open may mean the server has a new key: fetch it again next time.
    slots_.clear_server_key(backend);
    return Err{AuthError::unexpected(std::move(failure))};
  }
}

Result<void, AuthError> AccountingClient::upload_multipart_text(
    Backend backend, std::string_view path, const FormFile& file,
    const std::vector<std::pair<std::string, std::string>>& fields,
    const std::function<Status(std::string_view)>& read) const {
  net::FormBody form;
  form.parts.reserve(1 + fields.size());
  form.parts.push_back({"file", file.bytes, file.filename, file.content_type});
  for (const auto& [name, text] : fields) form.parts.push_back({name, text, std::nullopt, std::nullopt});

  // Every reply's body is read but a 401's: a refusal shows the service's text.
  std::string body;
  auto reply = send_in_session(
      backend, net::Request::post(url(backend, path), std::move(form)), Pace::transfer,
      [](const net::ResponseHead& head) { return head.status != 401; }, append_to(body), net::kJsonReplyLimit);
  if (!reply) return Err{std::move(reply).error()};
  const int status = reply->head.status;
  if (status != 401 && !is_success(status)) {
    // What the service said, as far as it arrived: a body that breaks off counts as none.
    const std::string text = reply->body_failure ? std::string() : lossy_utf8(body);
    return Err{AuthError::unexpected("HTTP " + net::status_text(status) + ": " + text)};
  }
  if (auto refused = status_refusal(status)) return Err{std::move(*refused)};
  if (reply->body_failure) return Err{AuthError::unexpected(net::http_error_text(*reply->body_failure))};
  if (auto parsed = read(body); !parsed) return Err{AuthError::unexpected(decode_error_text(parsed.error()))};
  return {};
}

Result<Download, AuthError> AccountingClient::download_file(Backend backend, std::string_view path,
                                                            const std::optional<std::filesystem::path>& folder) const {
  // The file is made only once the head shows a document; a local failure stops the transfer and
  // is answered after the reply's own errors.
  std::optional<platform::FileInProgress> file;
  std::optional<std::string> local_failure;
  const auto on_head = [&](const net::ResponseHead& head) {
    if (!is_success(head.status)) return false;
    if (!folder) {
      local_failure = "kein Download-Ordner";
      return false;
    }
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) {
      local_failure = error.message();
      return false;
    }
    auto created = platform::FileInProgress::create(*folder, platform::FileReaders::by_umask);
    if (!created) {
      local_failure = platform::system_error_text(created.error().error);
      return false;
    }
    file.emplace(std::move(created).value());
    return true;
  };
  const auto on_chunk = [&](std::string_view chunk) {
    auto written = file->append(std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()));
    if (!written) local_failure = platform::system_error_text(written.error().error);
    return written.ok();
  };
  auto reply = send_in_session(backend, net::Request::get(url(backend, path)), Pace::transfer, on_head, on_chunk,
                               net::kFileReplyLimit);
  if (!reply) return Err{std::move(reply).error()};
  // A document that breaks off never arrived.
  if (reply->body_failure) return Err{AuthError::transport(net::http_error_text(*reply->body_failure))};
  if (auto refused = status_refusal(reply->head.status)) return Err{std::move(*refused)};
  if (local_failure) return Err{AuthError::unexpected(std::move(*local_failure))};

  Download download{std::move(*file), std::nullopt};
  if (auto disposition = reply->head.header("Content-Disposition");
      disposition && is_plain_header_text(*disposition)) {
    download.proposed_name = filename_from_content_disposition(*disposition);
  }
  return download;
}

Result<void, AuthError> AccountingClient::delete_resource(Backend backend, std::string_view path) const {
  auto reply = send_in_session(backend, net::Request{"DELETE", url(backend, path), {}, net::NoBody{}}, Pace::call,
                               kNoBody, {}, net::kJsonReplyLimit);
  if (!reply) return Err{std::move(reply).error()};
  if (auto refused = status_refusal(reply->head.status)) return Err{std::move(*refused)};
  return {};
}

}  // namespace quorvel::backend
