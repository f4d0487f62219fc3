#pragma once
// Verification of minisign signatures (Ed25519), the signatures of update packages.
//
// Both the public key and the signature arrive as standard Base64 of the texts of their files,
// as update settings and manifests carry them:
//
//   public key file:  "untrusted comment: ..." / Base64 of "Ed" || key id (8) || key (32)
//   signature file:   "untrusted comment: ..." / Base64 of algorithm || key id (8) || signature (64)
//                     / "trusted comment: ..." / Base64 of the global signature (64)
//
// The algorithm "ED" signs the BLAKE2b-512 hash of the data (what minisign makes by default);
// the legacy "Ed" signs the data itself. The global signature covers the signature and the
// trusted comment, so the comment cannot be changed either.

#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::crypto {

// Success, or why the data does not verify (a text that cannot be read, another key, or a
// signature that does not match).
Status verify_minisign(std::string_view public_key_base64, std::string_view signature_base64,
                       std::span<const std::uint8_t> data);

}  // namespace quorvel::crypto
