#include "crypto/random.hpp"

#include <openssl/rand.h>

#include <climits>
#include <cstdio>
#include <string>
#include <algorithm>

namespace quorvel::crypto {

void random_bytes(std::span<std::uint8_t> out, std::string_view failure_message) {
  while (!out.empty()) {
    const std::size_t chunk = std::min<std::size_t>(out.size(), INT_MAX);
    if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(failure_message.size()), failure_message.data());
      throw RandomSourceFailure(std::string(failure_message));
    }
    out = out.subspan(chunk);
  }
}

}  // namespace quorvel::crypto
