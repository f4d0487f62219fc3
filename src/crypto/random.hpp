#pragma once
// The operating system's random source (through OpenSSL's DRBG, seeded from getrandom).

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace quorvel::crypto {

// Thrown when the random source fails; its text is the caller's failure message.
class RandomSourceFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills `out` with random bytes. A random source that fails is not an error the caller could
// handle: a zero or repeated nonce or key would be worse than no operation at all. So
// `failure_message` goes to standard error and the work that needed the bytes ends by
// RandomSourceFailure: a command task ends there and is answered as an internal error, and on
// the main thread the program stops. This never returns unfilled. (The source fails above all
// when memory runs out: OpenSSL keeps a generator per thread and makes it on first use.)
void random_bytes(std::span<std::uint8_t> out, std::string_view failure_message = "Zufallsquelle fehlgeschlagen");

}  // namespace quorvel::crypto
