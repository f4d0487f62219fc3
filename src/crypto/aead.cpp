#include "crypto/aead.hpp"

#include "crypto/secret_bytes.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace quorvel::crypto {
namespace {

struct CipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Fetched once (an implicit fetch on every init is slow in OpenSSL 3); immutable afterwards.
const EVP_CIPHER* chacha20poly1305() {
  static const std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr));
  return cipher.get();
}

CipherCtx make_context(AeadKey key, AeadNonce nonce, bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || chacha20poly1305() == nullptr) return nullptr;
  // The default IV length of this cipher is the 12 bytes of RFC 8439.
  if (EVP_CipherInit_ex2(ctx.get(), chacha20poly1305(), key.data(), nonce.data(), encrypt ? 1 : 0, nullptr) != 1)
    return nullptr;
  return ctx;
}

// EVP takes int lengths: feed large inputs in pieces. `out` null means associated data.
bool update(EVP_CIPHER_CTX* ctx, std::span<const std::uint8_t> in, std::uint8_t* out) {
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  while (!in.empty()) {
    const std::size_t piece = std::min(in.size(), kPiece);
    int written = 0;
    if (EVP_CipherUpdate(ctx, out, &written, in.data(), static_cast<int>(piece)) != 1) return false;
    if (out != nullptr) {
      if (static_cast<std::size_t>(written) != piece) return false;
      out += piece;
    }
    in = in.subspan(piece);
  }
  return true;
}

}  // namespace

bool chacha20poly1305_seal_into(AeadKey key, AeadNonce nonce, std::span<const std::uint8_t> plaintext,
                                std::span<const std::uint8_t> associated_data, std::span<std::uint8_t> out) {
  if (out.size() != plaintext.size() + kAeadTagSize) return false;
  CipherCtx ctx = make_context(key, nonce, true);
  int final_length = 0;
  if (!ctx || !update(ctx.get(), associated_data, nullptr) || !update(ctx.get(), plaintext, out.data()) ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + plaintext.size(), &final_length) != 1 || final_length != 0 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kAeadTagSize, out.data() + plaintext.size()) != 1) {
    wipe_secret(out);
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> chacha20poly1305_seal(AeadKey key, AeadNonce nonce,
                                                               std::span<const std::uint8_t> plaintext,
                                                               std::span<const std::uint8_t> associated_data) {
  std::vector<std::uint8_t> out(plaintext.size() + kAeadTagSize);
  if (!chacha20poly1305_seal_into(key, nonce, plaintext, associated_data, out)) return std::nullopt;
  return out;
}

std::optional<std::vector<std::uint8_t>> chacha20poly1305_open(AeadKey key, AeadNonce nonce,
                                                               std::span<const std::uint8_t> sealed,
                                                               std::span<const std::uint8_t> associated_data) {
  if (sealed.size() < kAeadTagSize) return std::nullopt;
  const auto ciphertext = sealed.first(sealed.size() - kAeadTagSize);
  const auto tag = sealed.last<kAeadTagSize>();
  CipherCtx ctx = make_context(key, nonce, false);
  if (!ctx) return std::nullopt;

  std::vector<std::uint8_t> plaintext(ciphertext.size());
  int final_length = 0;
  const bool authentic =
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kAeadTagSize, const_cast<std::uint8_t*>(tag.data())) == 1 &&
      update(ctx.get(), associated_data, nullptr) && update(ctx.get(), ciphertext, plaintext.data()) &&
      EVP_DecryptFinal_ex(ctx.get(), plaintext.data() + plaintext.size(), &final_length) == 1 && final_length == 0;
  if (!authentic) {
    // Decrypted but unauthenticated bytes never leave this function.
    wipe_secret(plaintext);
    return std::nullopt;
  }
  return plaintext;
}

}  // namespace quorvel::crypto
