/*
 * Feeds address texts to the parser and expects either a host and port or one fixed error text.
 * Nothing is looked up, so host names are refused, as are shortened IPv4 forms, leading zeros,
 * zone names and ports above 65535.
 */
#include "net/socket_address.hpp"

#include <gtest/gtest.h>

namespace quorvel::net {
namespace {

TEST(SocketAddress, AcceptsNumericAddressesOnly) {
  const struct {
    const char* text;
    const char* host_text;  // nullptr: refused
    std::uint16_t port;
  } cases[] = {
      {"127.0.0.1:443", "127.0.0.1", 443},
      {"192.0.2.7:8443", "192.0.2.7", 8443},
      {"[::1]:443", "[::1]", 443},
      {"[2001:DB8:0:0::7]:1", "[2001:db8::7]", 1},
      {"localhost:443", nullptr, 0},
      {"miravex.test:443", nullptr, 0},
      {"::1:443", nullptr, 0},  // an IPv6 address needs its brackets
      {"999.1.1.1:443", nullptr, 0},
      {"1.2.3:443", nullptr, 0},
      {"01.2.3.4:443", nullptr, 0},
      {"1.2.3.4:65536", nullptr, 0},
      {"1.2.3.4:", nullptr, 0},
      {"1.2.3.4:+443", nullptr, 0},
      {"1.2.3.4", nullptr, 0},
      {":443", nullptr, 0},
      {" 1.2.3.4:443", nullptr, 0},
      {"[fe80::1%eth0]:443", nullptr, 0},
      {"[::1]443", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const auto& c : cases) {
    auto parsed = parse_socket_address(c.text);
    if (c.host_text == nullptr) {
      // Stops the whole test on a mismatch, because error() below is meant for a failed parse.
      ASSERT_FALSE(parsed) << c.text;
      EXPECT_EQ(parsed.error(), "invalid socket address syntax");
    } else {
      ASSERT_TRUE(parsed) << c.text;
      // The host text is in normal form, not the input: [2001:DB8:0:0::7] comes back as
      // [2001:db8::7], still in brackets.
      EXPECT_EQ(parsed->host_text(), c.host_text);
      EXPECT_EQ(parsed->port, c.port);
    }
  }
}

}  // namespace
}  // namespace quorvel::net
