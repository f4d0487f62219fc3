#pragma once
// Marks bytes that were computed from secrets but that the algorithm makes public (the matrix
// seed of a lattice key), so that the constant-time check in tests/crypto, which runs the KEMs
// under valgrind with the secrets marked undefined, does not report their use. Outside that
// check build it does nothing.

#include <cstdint>
#include <span>

#ifdef QUORVEL_CONSTANT_TIME_CHECK
#include <valgrind/memcheck.h>
#endif

namespace quorvel::crypto::detail {

inline void declassify(std::span<const std::uint8_t> bytes) noexcept {
#ifdef QUORVEL_CONSTANT_TIME_CHECK
  VALGRIND_MAKE_MEM_DEFINED(bytes.data(), bytes.size());
#else
  (void)bytes;
#endif
}

}  // namespace quorvel::crypto::detail
