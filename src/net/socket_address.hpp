#pragma once
// A numeric socket address as written in settings: "192.0.2.7:443" or "[2001:db8::7]:443".
// Host names are refused on purpose: a pinned address must never depend on a name lookup.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace quorvel::net {

struct SocketAddress {
  std::string ip;  // canonical text of the address, without brackets
  bool v6 = false;
  std::uint16_t port = 0;

  // The address as it goes into a URL authority: brackets around an IPv6 address.
  std::string host_text() const { return v6 ? '[' + ip + ']' : ip; }
};

// Fails with "invalid socket address syntax".
Result<SocketAddress> parse_socket_address(std::string_view text);

}  // namespace quorvel::net
