/*
 * Checks a minisign signature in stages: Base64 to text, text to fixed-size fields, key id
 * comparison, then two Ed25519 verifications. The first covers the data or its BLAKE2b-512 hash,
 * the second covers the first signature together with the trusted comment. Each stage returns its
 * own error and ends the work, so success is reached only when both verifications pass. No state
 * is kept between calls.
 */
#include "crypto/minisign.hpp"

#include "crypto/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::crypto {
namespace {

constexpr std::size_t kKeyIdSize = 8;
constexpr std::size_t kEd25519KeySize = 32;
constexpr std::size_t kEd25519SignatureSize = 64;
// The trailing space is part of both prefixes: a line that ends at the colon is refused, and the
// trusted comment's signed text starts after the space.
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

using KeyId = std::array<std::uint8_t, kKeyIdSize>;

struct PublicKey {
  KeyId id;
  std::array<std::uint8_t, kEd25519KeySize> key;
};

// The parsed signature file. It owns copies of its fields, so it does not depend on the decoded
// text it was read from.
struct Signature {
  bool prehashed;
  KeyId key_id;
  std::array<std::uint8_t, kEd25519SignatureSize> signature;
  std::string trusted_comment;
  std::array<std::uint8_t, kEd25519SignatureSize> global_signature;
};

// The lines of a text; a final line break ends the last line rather than starting an empty one,
// and a carriage return before a line feed is not part of the line.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's text, which must outlive them. For example "a\r\nb\n" gives
  // "a" and "b", "a\n\n" gives "a" and an empty line, and an empty text gives no lines.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without a line feed the substr above has already taken the whole rest; going on would
    // compute npos + 1, which is 0, and loop forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Removes the outer Base64 layer; `what` names the input in the error, so the caller can tell the
// key from the signature.
Result<std::string> decode_text(std::string_view base64, const char* what) {
  auto bytes = base64_decode(base64);
  if (!bytes) return Err{std::string(what) + " is not Base64: " + bytes.error()};
  return std::string(bytes->begin(), bytes->end());
}

Result<PublicKey> parse_public_key(std::string_view text) {
  const auto lines = lines_of(text);
  // The count is exact, so even one extra blank line at the end is refused. It also has to be
  // tested first, because it guards the indexing.
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix))
    return Err{std::string("invalid public key: expected a comment line and a key line")};
  auto blob = base64_decode(lines[1]);
  // 2 + 8 + 32 = 42 bytes. The exact size makes the fixed offsets below stay in bounds.
  if (!blob || blob->size() != 2 + kKeyIdSize + kEd25519KeySize)
    return Err{std::string("invalid public key: the key line is not a minisign key")};
  // The key carries "Ed" whichever way the data was signed; the choice between hashed and plain
  // data is read from the signature alone.
  if ((*blob)[0] != 'E' || (*blob)[1] != 'd') return Err{std::string("invalid public key: unsupported algorithm")};
  PublicKey key;
  std::copy_n(blob->begin() + 2, kKeyIdSize, key.id.begin());
  std::copy_n(blob->begin() + 2 + kKeyIdSize, kEd25519KeySize, key.key.begin());
  return key;
}

Result<Signature> parse_signature(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix))
    return Err{std::string("invalid signature: expected four lines with an untrusted and a trusted comment")};
  auto blob = base64_decode(lines[1]);
  // 2 + 8 + 64 = 74 bytes: algorithm, key id, signature.
  if (!blob || blob->size() != 2 + kKeyIdSize + kEd25519SignatureSize)
    return Err{std::string("invalid signature: the signature line is not a minisign signature")};
  auto global = base64_decode(lines[3]);
  if (!global || global->size() != kEd25519SignatureSize)
    return Err{std::string("invalid signature: the global signature line is not a signature")};

  Signature signature;
  // Only the case of the second letter separates the two forms, so the comparison must stay
  // case-sensitive.
  if ((*blob)[0] == 'E' && (*blob)[1] == 'D') {
    signature.prehashed = true;
  } else if ((*blob)[0] == 'E' && (*blob)[1] == 'd') {
    signature.prehashed = false;
  } else {
    return Err{std::string("invalid signature: unsupported algorithm")};
  }
  std::copy_n(blob->begin() + 2, kKeyIdSize, signature.key_id.begin());
  std::copy_n(blob->begin() + 2 + kKeyIdSize, kEd25519SignatureSize, signature.signature.begin());
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::copy(global->begin(), global->end(), signature.global_signature.begin());
  return signature;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// False covers a failed OpenSSL setup as well as a signature that does not match, so a library
// error can never count as valid.
bool ed25519_verify(const PublicKey& key, std::span<const std::uint8_t, kEd25519SignatureSize> signature,
                    std::span<const std::uint8_t> message) {
  const std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // The digest argument is null because Ed25519 does its own hashing; the message has to be given
  // whole in a single EVP_DigestVerify call.
  return pkey && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

Result<std::array<std::uint8_t, 64>> blake2b_512(std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, 64> digest{};
  unsigned int length = 0;
  // The length is compared as well, so a digest that does not fill all 64 bytes is never passed on
  // to the verification.
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_blake2b512(), nullptr) != 1 ||
      length != digest.size())
    return Err{std::string("BLAKE2b-512 is not available")};
  return digest;
}

}  // namespace

Status verify_minisign(std::string_view public_key_base64, std::string_view signature_base64,
                       std::span<const std::uint8_t> data) {
  auto key_text = decode_text(public_key_base64, "the public key");
  if (!key_text) return Err{std::move(key_text).error()};
  auto signature_text = decode_text(signature_base64, "the signature");
  if (!signature_text) return Err{std::move(signature_text).error()};
  auto key = parse_public_key(*key_text);
  if (!key) return Err{std::move(key).error()};
  auto signature = parse_signature(*signature_text);
  if (!signature) return Err{std::move(signature).error()};

  // This gives a clearer message when the wrong key is used. Matching ids prove nothing by
  // themselves; the proof comes from the Ed25519 checks below.
  if (signature->key_id != key->id)
    return Err{std::string("the signature was made with another key (key id mismatch)")};

  bool valid = false;
  if (signature->prehashed) {
    auto digest = blake2b_512(data);
    if (!digest) return Err{std::move(digest).error()};
    // Here the 64-byte digest is the signed message, so the data itself is not passed to Ed25519.
    valid = ed25519_verify(*key, signature->signature, *digest);
  } else {
    valid = ed25519_verify(*key, signature->signature, data);
  }
  if (!valid) return Err{std::string("the signature does not match the data")};

  // The global signature's message is the 64 raw signature bytes followed by the comment without
  // its prefix or line break: a 10-byte comment makes 74 bytes.
  std::vector<std::uint8_t> signed_comment(signature->signature.begin(), signature->signature.end());
  signed_comment.insert(signed_comment.end(), signature->trusted_comment.begin(), signature->trusted_comment.end());
  if (!ed25519_verify(*key, signature->global_signature, signed_comment))
    return Err{std::string("the trusted comment does not match its signature")};
  return {};
}

}  // namespace quorvel::crypto
