/*
 * Checks served_policy by table: each row gives a policy and hashes, and the returned text has to
 * equal the expected policy character for character. A hash goes to the end of its kind's
 * directive, after 'self', which is added when missing; without hashes not even 'self' is added.
 */
#include "desktop/served_policy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::desktop {
namespace {

struct PolicyCase {
  const char* name;
  std::string policy;
  std::vector<PolicyHash> hashes;
  std::string served;
};

TEST(ServedPolicy, AddsHashesToTheirDirective) {
  const PolicyHash s1{HashKind::script, "'sha256-A='"}, s2{HashKind::script, "'sha256-B='"};
  const PolicyHash st{HashKind::style, "'sha256-S='"};
  // The style row passes its style hash first, yet script-src comes out first: the policy's own
  // order of directives counts, not that of the hashes.
  const PolicyCase cases[] = {
      {"script hashes in order, after existing sources", "script-src 'self' 'unsafe-inline'; img-src data:",
       {s1, s2}, "script-src 'self' 'unsafe-inline' 'sha256-A=' 'sha256-B='; img-src data:"},
      {"'self' added when missing", "script-src 'unsafe-inline'", {s1}, "script-src 'unsafe-inline' 'self' 'sha256-A='"},
      {"directive added when absent", "default-src 'self'", {s1}, "default-src 'self'; script-src 'self' 'sha256-A='"},
      {"style hashes go to style-src", "script-src 'self'; style-src 'self'", {st, s1},
       "script-src 'self' 'sha256-A='; style-src 'self' 'sha256-S='"},
      {"no hashes leaves the policy as it is", "default-src 'self'; script-src 'unsafe-inline'", {},
       "default-src 'self'; script-src 'unsafe-inline'"},
      {"blanks and empty directives are tidied", "  default-src   'self' ;; script-src 'self' ", {s1},
       "default-src 'self'; script-src 'self' 'sha256-A='"},
  };
  for (const auto& c : cases) EXPECT_EQ(served_policy(c.policy, c.hashes), c.served) << c.name;
}

}  // namespace
}  // namespace quorvel::desktop
