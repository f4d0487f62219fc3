#include "backend/envelope.hpp"

#include <array>
#include <cstdlib>
#include <vector>

#include "crypto/aead.hpp"
#include "crypto/base64.hpp"
#include "crypto/hkdf.hpp"
#include "crypto/kyber.hpp"
#include "crypto/random.hpp"
#include "base/error_line.hpp"
#include "base/utf8.hpp"
#include "base/wipe.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::backend {
namespace {

constexpr std::string_view kAeadInfo = "orbentis-pqc-v2-aead-key";

// A broken key derivation is no answer the caller could act on; like a failing random source it
// stops the program.
[[noreturn]] void fatal(std::string_view message) {
  write_error_line({message});
  std::abort();
}

crypto::SecretBytes aead_key(const crypto::kyber1024::SharedSecret& shared_secret) {
  auto key = crypto::hkdf_sha256(shared_secret.bytes(), {}, kAeadInfo, crypto::kAeadKeySize);
  if (!key) fatal("HKDF expand 32 bytes");
  return std::move(*key);
}

}  // namespace

ClientKeypair generate_client_keypair() {
  auto pair = crypto::kyber1024::generate_keypair();
  return {crypto::base64_encode(pair.public_key), std::move(pair.secret_key)};
}

Result<EncRequest> encrypt_request(std::string_view server_key_b64, std::string plaintext,
                                   const ClientKeypair& keypair) {
  // The plaintext goes into wiped memory at once, so no way out leaves it behind.
  const auto secret_plaintext = crypto::SecretBytes::copy_of(plaintext);
  wipe_text(plaintext);

  auto server_key = crypto::base64_decode(server_key_b64);
  if (!server_key) return Err{"Server-Pubkey decode: " + server_key.error()};
  if (server_key->size() != kKyberPublicKeyBytes) return Err{std::string("Server-Pubkey falsche Länge")};

  // Round-3 encapsulation takes every key of the right length, so it cannot fail here.
  const auto encapsulated =
      crypto::kyber1024::encapsulate(std::span<const std::uint8_t, kKyberPublicKeyBytes>(server_key->data(), kKyberPublicKeyBytes));
  const auto key = aead_key(encapsulated.shared_secret);

  std::array<std::uint8_t, crypto::kAeadNonceSize> nonce{};
  crypto::random_bytes(nonce);

  // A pair from generate_client_keypair always decodes; were it not to, the data would be sealed
  // without associated data and the service would refuse it.
  auto client_pk = crypto::base64_decode(keypair.pk_b64);
  const std::vector<std::uint8_t> associated = client_pk ? std::move(*client_pk) : std::vector<std::uint8_t>{};

  auto sealed = crypto::chacha20poly1305_seal(crypto::AeadKey(key.data(), crypto::kAeadKeySize), nonce,
                                              secret_plaintext.bytes(), associated);
  if (!sealed) return Err{std::string("Request-Verschlüsselung fehlgeschlagen")};

  return EncRequest{keypair.pk_b64, crypto::base64_encode(encapsulated.ciphertext), crypto::base64_encode(nonce),
                    crypto::base64_encode(*sealed)};
}

Result<std::string> decrypt_response(const ClientKeypair& keypair, const SealedReply& reply) {
  auto ciphertext = crypto::base64_decode(reply.ct_base64);
  if (!ciphertext) return Err{std::string("CT decode")};
  auto nonce = crypto::base64_decode(reply.nonce_base64);
  if (!nonce) return Err{std::string("Nonce decode")};
  auto data = crypto::base64_decode(reply.data_base64);
  if (!data) return Err{std::string("Data decode")};
  auto client_pk = crypto::base64_decode(keypair.pk_b64);
  if (!client_pk) return Err{std::string("PK decode")};
  if (ciphertext->size() != kKyberCiphertextBytes) return Err{std::string("CT falsche Länge")};

  // A foreign ciphertext decapsulates to an unrelated secret (implicit rejection); the AEAD then
  // refuses the data, so decapsulation itself never fails.
  const auto shared_secret = crypto::kyber1024::decapsulate(
      keypair.sk.bytes(), std::span<const std::uint8_t, kKyberCiphertextBytes>(ciphertext->data(), kKyberCiphertextBytes));
  const auto key = aead_key(shared_secret);

  if (nonce->size() != crypto::kAeadNonceSize) return Err{std::string("Nonce falsche Länge")};
  auto plaintext = crypto::chacha20poly1305_open(crypto::AeadKey(key.data(), crypto::kAeadKeySize),
                                                 crypto::AeadNonce(nonce->data(), crypto::kAeadNonceSize), *data,
                                                 *client_pk);
  if (!plaintext) return Err{std::string("Entschlüsselung fehlgeschlagen")};
  if (!is_valid_utf8(*plaintext)) return Err{std::string("UTF-8 fehlgeschlagen")};
  return std::string(plaintext->begin(), plaintext->end());
}

std::string write_enc_request(const EncRequest& request) {
  std::string out;
  out.reserve(request.client_pk.size() + request.server_ct.size() + request.nonce.size() + request.data.size() + 64);
  out += "{\"client_pk\":";
  wire::append_string(out, request.client_pk);
  out += ",\"server_ct\":";
  wire::append_string(out, request.server_ct);
  out += ",\"nonce\":";
  wire::append_string(out, request.nonce);
  out += ",\"data\":";
  wire::append_string(out, request.data);
  out += '}';
  return out;
}

}  // namespace quorvel::backend
