#pragma once
// The request-encryption envelope of the accounting service. Each request gets a fresh Kyber-1024
// key pair of ours; the body is sealed to the server's key, the reply comes back sealed to ours.
// Both directions: Kyber-1024 (round 3) shared secret -> HKDF-SHA-256 (no salt, info
// "orbentis-pqc-v2-aead-key") -> 32-byte ChaCha20-Poly1305 key, with our raw public key as the
// associated data. Errors are the service's own German texts; callers wrap them.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "crypto/kyber.hpp"

namespace quorvel::backend {

inline constexpr std::size_t kKyberPublicKeyBytes = crypto::kyber1024::kPublicKeySize;
inline constexpr std::size_t kKyberCiphertextBytes = crypto::kyber1024::kCiphertextSize;

// One per request, kept until its reply has been opened (also across a resend).
struct ClientKeypair {
  std::string pk_b64;        // standard Base64 of the 1,568-byte public key
  crypto::kyber1024::SecretKey sk;  // the 3,168-byte secret key
};

// The body of every encrypted request; all four members standard Base64.
struct EncRequest {
  std::string client_pk;
  std::string server_ct;
  std::string nonce;
  std::string data;
};

// The three members of a sealed reply, as the service sent them.
struct SealedReply {
  std::string_view ct_base64;
  std::string_view nonce_base64;
  std::string_view data_base64;
};

// A failing random source stops the program with "Kyber Keypair".
ClientKeypair generate_client_keypair();

// Seals `plaintext` (the request record's compact JSON) to the server key (its Base64 text).
// The plaintext may hold a password: it is wiped here once sealed, whatever the outcome.
Result<EncRequest> encrypt_request(std::string_view server_key_b64, std::string plaintext,
                                   const ClientKeypair& keypair);

// Opens a reply sealed to `keypair` and answers its UTF-8 text; the caller reads the record.
Result<std::string> decrypt_response(const ClientKeypair& keypair, const SealedReply& reply);

// {"client_pk":...,"server_ct":...,"nonce":...,"data":...}
std::string write_enc_request(const EncRequest& request);

}  // namespace quorvel::backend
