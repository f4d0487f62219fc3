#include "net/socket_address.hpp"

#include <arpa/inet.h>

#include <charconv>

namespace quorvel::net {

namespace {

constexpr const char* kSyntaxError = "invalid socket address syntax";

bool parse_port(std::string_view text, std::uint16_t& port) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

// inet_pton is strict where it matters here: four dotted decimal parts for IPv4, no leading
// zeros, no shortened forms, and no names.
bool canonical_ip(int family, const std::string& text, std::string& out) {
  unsigned char raw[16];
  if (inet_pton(family, text.c_str(), raw) != 1) return false;
  char buf[INET6_ADDRSTRLEN];
  if (inet_ntop(family, raw, buf, sizeof buf) == nullptr) return false;
  out = buf;
  return true;
}

}  // namespace

Result<SocketAddress> parse_socket_address(std::string_view text) {
  SocketAddress address;
  std::string_view host;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return Err{std::string(kSyntaxError)};
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    address.v6 = true;
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return Err{std::string(kSyntaxError)};
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.find(':') != std::string_view::npos && !address.v6) return Err{std::string(kSyntaxError)};
  // A zone index ("fe80::1%eth0") would tie the address to one machine's interface names.
  if (host.find('%') != std::string_view::npos) return Err{std::string(kSyntaxError)};
  if (!parse_port(port, address.port)) return Err{std::string(kSyntaxError)};
  if (!canonical_ip(address.v6 ? AF_INET6 : AF_INET, std::string(host), address.ip)) {
    return Err{std::string(kSyntaxError)};
  }
  return address;
}

}  // namespace quorvel::net
