/*
 * Gives tests a one-member struct for each of seven member types and registers it through a Wire
 * specialisation holding its name and the single JSON key v. A document such as {"v":17} thus
 * reaches U64Probe through the ordinary record reader.
 */
#pragma once
// Small records that put one member type at a time under test.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/record.hpp"

namespace quorvel::wire::testing {

struct U32Probe { std::uint32_t v = 0; };
struct U64Probe { std::uint64_t v = 0; };
struct I64Probe { std::int64_t v = 0; };
struct F64Probe { double v = 0.0; };
struct TextProbe { std::string v; };
struct OptionalProbe { std::optional<std::string> v; };
struct ListProbe { std::vector<std::string> v; };

}  // namespace quorvel::wire::testing

namespace quorvel::wire {

// The name is T stringised, so U64Probe registers as "U64Probe" without its namespace.
#define QUORVEL_PROBE(T)                                                      \
  template <>                                                                 \
  struct Wire<testing::T> {                                                   \
    static constexpr std::string_view name = #T;                              \
    static constexpr auto members = std::tuple{member("v", &testing::T::v)}; \
  }
QUORVEL_PROBE(U32Probe);
QUORVEL_PROBE(U64Probe);
QUORVEL_PROBE(I64Probe);
QUORVEL_PROBE(F64Probe);
QUORVEL_PROBE(TextProbe);
QUORVEL_PROBE(OptionalProbe);
QUORVEL_PROBE(ListProbe);
#undef QUORVEL_PROBE

}  // namespace quorvel::wire
