#pragma once
// Signing in at the identity server. The request carries a fresh ML-KEM-768 encapsulation key;
// the reply's ciphertext gives both sides the same device key K_dev, which is stored with the
// device id and expiry before the session is handed back.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "crypto/ml_kem.hpp"
#include "crypto/secret_array.hpp"
#include "identity/auth_error.hpp"
#include "identity/auth_session.hpp"
#include "identity/device_key_store.hpp"
#include "identity/identity_client.hpp"
#include "net/https_client.hpp"

namespace quorvel::identity {

inline constexpr std::string_view kLoginPath = "/api/app/login";
inline constexpr std::string_view kDeviceKeyInfo = "quorvel/kdev/v1";

using DeviceKey = crypto::SecretArray<32>;

// K_dev from this login's decapsulation key and the reply's `mlkem_ct` (standard Base64 of
// exactly 1088 bytes); none when the text is not that.
std::optional<DeviceKey> derive_device_key(const crypto::mlkem768::SecretKey& decapsulation_key,
                                           std::string_view mlkem_ct);

// `client` comes from identity_client(config). The record goes into `store`; a success means
// it is there. On any failure the store is untouched unless the failure was the store's own.
Result<AuthSession, AuthError> identity_login(const net::HttpsClient& client, const IdentityConfig& config,
                                                   DeviceKeyStore& store, const std::string& user,
                                                   const std::string& password);

}  // namespace quorvel::identity
