#include "shell_call/origin.hpp"

#include <gtest/gtest.h>

namespace quorvel::shell {
namespace {

TEST(Origin, OnlyTheOriginItselfAndWhatLiesBelowIt) {
  const std::pair<const char*, bool> cases[] = {
      {"quorvel://localhost", true},
      {"quorvel://localhost/", true},
      {"quorvel://localhost/index.html?x#y", true},
      {"quorvel://localhost?x", true},
      {"quorvel://localhost#x", true},
      {"quorvel://localhost.evil/", false},
      {"quorvel://localhost:8080/", false},
      {"quorvel://localhos", false},
      {"quorvel://localhost@evil/", false},
      {"https://localhost/", false},
      {"QUORVEL://localhost/", false},
      {"", false},
  };
  for (const auto& [url, within] : cases) EXPECT_EQ(within_origin(url, "quorvel://localhost"), within) << url;
}

}  // namespace
}  // namespace quorvel::shell
