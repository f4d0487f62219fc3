#pragma once
// The operating system's random source (through OpenSSL's DRBG, seeded from getrandom).

#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::crypto {

// Fills `out` with random bytes. A random source that fails is not an error the caller could
// handle: a zero or repeated nonce or key would be worse than no operation at all. So the
// program writes `failure_message` to standard error and stops; this never returns unfilled.
void random_bytes(std::span<std::uint8_t> out, std::string_view failure_message = "Zufallsquelle fehlgeschlagen");

}  // namespace quorvel::crypto
