/*
 * Parses version texts and checks their order, their parts and which texts are refused. The order
 * and parts tests go through a helper that reports a text that does not parse, while the grammar
 * test calls the parser itself, as failure is what it mostly expects.
 */
#include "update/semantic_version.hpp"

#include <gtest/gtest.h>

namespace quorvel::update {
namespace {

// A text that does not parse is reported and replaced by a default version, so the calling test
// runs on; ASSERT_TRUE could not be used in a function that returns a value.
SemanticVersion v(const char* text) {
  auto parsed = SemanticVersion::parse(text);
  EXPECT_TRUE(parsed) << text << ": " << (parsed ? "" : parsed.error());
  return parsed ? *parsed : SemanticVersion{};
}

TEST(SemanticVersion, OrderFollowsPrecedenceRules) {
  // Each list is in ascending order; every pair is checked both ways.
  const std::vector<std::vector<const char*>> chains = {
      {"0.0.5", "0.0.6", "0.0.7", "0.1.0-rc.1", "0.1.0", "1.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11",
       "1.0.0-rc.1", "1.0.0"},
      {"0.0.9", "0.0.10", "0.0.99", "0.0.100"},              // numbers, not text
      {"1.0.0-1", "1.0.0-9", "1.0.0-10", "1.0.0-A", "1.0.0-a"},  // numeric before alphanumeric, ASCII order
      {"1.0.0-99999999999999999999", "1.0.0-100000000000000000000"},  // beyond 64 bits
      {"0.0.6", "18446744073709551615.0.0"},
  };
  for (const auto& chain : chains) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
      for (std::size_t j = 0; j < chain.size(); ++j) {
        const auto order = v(chain[i]) <=> v(chain[j]);
        // The positions give the expected order: 0 and 2 must compare as less, 2 and 0 as greater,
        // and equal positions as equal.
        EXPECT_EQ(order, i <=> j) << chain[i] << " vs " << chain[j];
      }
    }
  }
}

TEST(SemanticVersion, BuildPartPlaysNoPartInTheOrder) {
  EXPECT_EQ(v("0.0.6+build") <=> v("0.0.6"), std::strong_ordering::equal);
  EXPECT_EQ(v("0.0.6+b.2") <=> v("0.0.6+b.1"), std::strong_ordering::equal);
  EXPECT_EQ(v("1.0.0-rc.1+x") <=> v("1.0.0"), std::strong_ordering::less);
  const auto parsed = v("1.2.3-rc.1+exp.sha.5114f85");
  EXPECT_EQ(parsed.major, 1u);
  EXPECT_EQ(parsed.patch, 3u);
  // The pre-release is split at its dots and its numbers stay text, while the build part is kept
  // whole.
  EXPECT_EQ(parsed.pre_release, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(parsed.build, "exp.sha.5114f85");
}

TEST(SemanticVersion, TextsOutsideTheGrammarAreRefused) {
  // 18446744073709551616 is 2^64, one more than a 64-bit number holds. "0.0.7-01" fails because a
  // purely numeric pre-release identifier may not start with a zero.
  for (const char* text : {"", "0.0", "0.0.6.1", "v0.0.7", " 0.0.7", "0.0.7 ", "01.0.0", "0.00.1", "0.0.-1",
                           "0.0.7-", "0.0.7+", "0.0.7-rc..1", "0.0.7-01", "0.0.7-rc_1", "0.0.7+b..1", "1.a.0",
                           "18446744073709551616.0.0", "0.0.7-ü"}) {
    EXPECT_FALSE(SemanticVersion::parse(text)) << '"' << text << '"';
  }
  // Leading zeros are fine in alphanumeric identifiers and in the build part.
  EXPECT_TRUE(SemanticVersion::parse("1.0.0-0a.01b+001"));
}

}  // namespace
}  // namespace quorvel::update
