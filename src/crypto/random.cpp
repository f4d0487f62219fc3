/*
 * Fills a buffer from OpenSSL's generator, or reports the failure and throws.
 */
#include "crypto/random.hpp"

#include <openssl/rand.h>

#include <climits>
#include <string>
#include <algorithm>

#include "base/error_line.hpp"

namespace quorvel::crypto {

void random_bytes(std::span<std::uint8_t> out, std::string_view failure_message) {
  while (!out.empty()) {
    // RAND_bytes takes its length as an int, so longer spans are filled in several pieces.
    const std::size_t chunk = std::min<std::size_t>(out.size(), INT_MAX);
    if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
      write_error_line({failure_message});
      throw RandomSourceFailure(std::string(failure_message));
    }
    out = out.subspan(chunk);
  }
}

}  // namespace quorvel::crypto
