#include "identity/identity_login.hpp"

#include "base/text.hpp"
#include "base/wipe.hpp"
#include "crypto/base64.hpp"
#include "crypto/hkdf.hpp"
#include "wire/json_writer.hpp"
#include "wire/record.hpp"

namespace quorvel::identity {

namespace {

AuthError status_error(int status) {
  switch (status) {
    case 400: return AuthError::key_exchange();
    case 401: return AuthError::invalid_credentials();
    case 403: return AuthError::forbidden();
    default: return AuthError::unexpected("HTTP " + std::to_string(status));
  }
}

}  // namespace

std::optional<DeviceKey> derive_device_key(const crypto::mlkem768::SecretKey& decapsulation_key,
                                           std::string_view mlkem_ct) {
  auto decoded = crypto::base64_decode(mlkem_ct);
  if (!decoded || decoded->size() != crypto::mlkem768::kCiphertextSize) return std::nullopt;
  const auto shared = crypto::mlkem768::decapsulate(
      decapsulation_key.bytes(), std::span<const std::uint8_t, crypto::mlkem768::kCiphertextSize>(decoded->data(), decoded->size()));
  auto okm = crypto::hkdf_sha256(shared.bytes(), {}, kDeviceKeyInfo, DeviceKey::size());
  if (!okm || okm->size() != DeviceKey::size()) return std::nullopt;
  return DeviceKey(std::span<const std::uint8_t, 32>(okm->data(), DeviceKey::size()));
}

Result<AuthSession, AuthError> identity_login(const net::HttpsClient& client, const IdentityConfig& config,
                                                   DeviceKeyStore& store, const std::string& user,
                                                   const std::string& password) {
  const auto keys = crypto::mlkem768::generate_keypair();

  // Built as a value in place: writing a bare object would first copy it, password and all, into
  // a temporary value that nobody wipes.
  wire::Value body(wire::Object{});
  auto& members = body.as_object();
  members.emplace("mlkem_ek", crypto::base64_encode(keys.public_key));
  members.emplace("password", password);
  members.emplace("user", user);
  auto request = net::Request::post(config.base_url + std::string(kLoginPath), net::JsonBody{wire::write_value(body)});
  request.header("X-Quorvel-Key", config.app_key);
  wipe_text(members.at("password").as_string());

  auto reply = client.send(request, [](const net::ResponseHead& head) { return head.status == 200; });
  wipe_text(std::get<net::JsonBody>(request.body).text);  // it holds the password
  if (!reply) {
    if (reply.error().stage == net::HttpError::Stage::Body) return Err{AuthError::unexpected(reply.error().text)};
    return Err{AuthError::transport(reply.error().text)};
  }
  if (reply->status() != 200) return Err{status_error(reply->status())};

  auto answer = wire::read_json<wire::LoginAntwort>(reply->body);
  if (!answer) return Err{AuthError::unexpected(answer.error())};
  // The device id travels later as the value of a request header; a control character there
  // could end the header early or forge another one.
  if (has_ascii_control(answer->device_id)) return Err{AuthError::unexpected("device_id mit Steuerzeichen")};

  auto device_key = derive_device_key(keys.secret_key, answer->mlkem_ct);
  if (!device_key) return Err{AuthError::key_exchange()};

  auto record = make_device_key_record(answer->user, answer->device_id, device_key->bytes(), answer->expires);
  auto saved = store.save(record);
  wipe_text(record.k_dev_b64);
  if (!saved) return Err{AuthError::unexpected(saved.error())};

  return AuthSession{std::move(answer->user), std::move(answer->groups), std::move(answer->device_id),
                          answer->expires};
}

}  // namespace quorvel::identity
