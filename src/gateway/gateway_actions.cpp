#include "gateway/gateway_actions.hpp"

#include "base/text.hpp"
#include "base/utf8.hpp"
#include "base/wipe.hpp"
#include "crypto/base64.hpp"
#include "crypto/sealed_payload.hpp"
#include "net/status_text.hpp"
#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::gateway {

namespace {

using identity::AuthError;

// A 2xx reply as the action caller wants it: its body when it was asked for.
struct ActionReply {
  std::string body;
};

// The shared sending sequence. `read_body`: whether a 2xx reply's body is wanted at all.
// `key` receives the decoded device key, for opening a sealed reply.
Result<ActionReply, AuthError> send_action(const ActionSource& source, const wire::Value& payload, bool read_body,
                                           crypto::SecretBytes& key) {
  auto record = source.load_record();
  if (!record) return Err{AuthError::forbidden()};
  auto decoded = crypto::base64_decode_secret(record->k_dev_b64);
  wipe_text(record->k_dev_b64);
  if (!decoded) return Err{AuthError::key_exchange()};
  key = std::move(*decoded);

  // The payload may carry a password (a password change): its text is wiped once sealed.
  std::string json = wire::write_value(payload);
  auto sealed = crypto::seal_with_kdev(key.bytes(), std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
  wipe_text(json);
  if (!sealed) return Err{AuthError::key_exchange()};

  auto client = identity::identity_client(source.config);
  if (!client) return Err{std::move(client).error()};
  auto request = net::Request::post(source.config.base_url + "/api/app/action", net::RawBody{std::move(*sealed)});
  request.header("X-Quorvel-Key", source.config.app_key).header("X-Quorvel-Device", record->device_id);

  int status = 0;
  std::string body;
  const auto head = client->exchange(
      request,
      [&](const net::ResponseHead& h) {
        status = h.status;
        return read_body || h.status < 200 || h.status > 299;
      },
      [&](std::string_view chunk) {
        body.append(chunk);
        return true;
      },
      // Like every JSON reply: a server that keeps sending must not fill the memory.
      net::kJsonReplyLimit);
  wipe_text(request.headers.front().value);

  const bool success = status >= 200 && status <= 299;
  if (!head) {
    if (head.error().stage == net::HttpError::Stage::Send || status == 0) {
      return Err{AuthError::transport(net::http_error_text(head.error()))};
    }
    // The head arrived, the body did not: a refusal shows without its body; a reply that was to
    // be read is no reply.
    if (success) return Err{AuthError::unexpected(net::http_error_text(head.error()))};
    body.clear();
  }
  if (!success) {
    return Err{AuthError::unexpected("HTTP " + net::status_text(status) + ": " + lossy_utf8(body))};
  }
  return ActionReply{std::move(body)};
}

}  // namespace

Result<void, AuthError> app_action(const ActionSource& source, const wire::Value& payload) {
  crypto::SecretBytes key;
  auto reply = send_action(source, payload, false, key);
  if (!reply) return Err{std::move(reply).error()};
  return {};
}

Result<std::string, AuthError> ssh_zugang(const ActionSource& source, const std::string& host, const std::string& art,
                                          const std::string& name) {
  wire::Object members;
  members.emplace("action", wire::Value(std::string("ssh_zugang")));
  members.emplace("art", wire::Value(art));
  members.emplace("host", wire::Value(host));
  members.emplace("name", wire::Value(name));

  crypto::SecretBytes key;
  auto reply = send_action(source, wire::Value(std::move(members)), true, key);
  if (!reply) return Err{std::move(reply).error()};

  auto document = wire::parse_value(reply->body);
  if (!document) return Err{AuthError::unexpected(document.error())};
  const wire::Value* sealed = document->find("sealed");
  if (sealed == nullptr || !sealed->is_string()) return Err{AuthError::unexpected("Antwort ohne Nutzlast")};

  auto opened = crypto::open_with_kdev(key.bytes(), sealed->as_string());
  if (!opened) return Err{AuthError::key_exchange()};
  // The opened bytes are the private key: they leave here only as the answer's text.
  crypto::SecretBytes private_key = crypto::SecretBytes::copy_of(*opened);
  crypto::wipe_secret(*opened);
  if (!is_valid_utf8(private_key.bytes())) return Err{AuthError::unexpected("Schlüssel ist kein gültiges UTF-8")};
  return std::string(private_key.text());
}

}  // namespace quorvel::gateway
