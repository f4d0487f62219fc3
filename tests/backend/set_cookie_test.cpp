#include "backend/set_cookie.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quorvel::backend {
namespace {

TEST(SetCookiePair, KeepsOnlyTheTrimmedNameValuePairOfAPlainHeader) {
  const struct {
    std::string header;
    std::optional<std::string> pair;
  } cases[] = {
      {"sid=abc123; Path=/; HttpOnly", "sid=abc123"},
      {"lang=de", "lang=de"},
      {"  sid=abc ; Secure", "sid=abc"},
      {"\tsid=abc\t", "sid=abc"},
      {"sid=a=b=c", "sid=a=b=c"},
      {"novalue", "novalue"},
      {";", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"; sid=abc", std::nullopt},
      {"sid=caf\xC3\xA9", std::nullopt},
      {"sid=abc; Path=/\xFF", std::nullopt},
      {"sid=abc\x7F", std::nullopt},
      {std::string("sid=a\0b", 7), std::nullopt},
      {"sid=a\x01", std::nullopt},
      {"sid=abc\r\nX-Evil: 1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(set_cookie_pair(c.header), c.pair) << c.header;
  }
}

}  // namespace
}  // namespace quorvel::backend
