#pragma once
// Release versions and their order, as Semantic Versioning 2.0.0 defines them:
// MAJOR.MINOR.PATCH, an optional pre-release part after "-" and an optional build part after "+".
//
// Precedence (section 11): the three numbers in turn; a pre-release sorts before its release;
// pre-release identifiers compare one by one, numeric ones as numbers, the others by their ASCII
// text, numeric before alphanumeric, and a longer list after its own prefix. The build part plays
// no part in the order: 0.0.6+build is neither newer nor older than 0.0.6.
//
//   1.0.0-alpha < 1.0.0-alpha.1 < 1.0.0-alpha.beta < 1.0.0-beta < 1.0.0-rc.1 < 1.0.0

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace quorvel::update {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // the identifiers between "-" and "+"
  std::string build;                     // after "+"; ignored by the order

  // The text as the grammar allows it, nothing around it: no "v" in front, no blanks, no leading
  // zeros in numbers. Fails with a text that names what is wrong.
  static Result<SemanticVersion> parse(std::string_view text);
};

// Precedence; equal means "the same release", not "the same text".
std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
inline bool operator==(const SemanticVersion& a, const SemanticVersion& b) { return (a <=> b) == 0; }

}  // namespace quorvel::update
