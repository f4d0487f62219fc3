#include "identity/identity_client.hpp"

#include <chrono>

namespace quorvel::identity {

namespace {

using namespace std::chrono_literals;

// The host of an "https://host[:port]" base URL, lower-cased as libcurl compares it.
std::string host_of(const std::string& base_url) {
  constexpr std::string_view scheme = "https://";
  if (base_url.compare(0, scheme.size(), scheme) != 0) return {};
  std::string_view rest(base_url);
  rest.remove_prefix(scheme.size());
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
  return std::string(rest.substr(0, rest.find(':')));
}

Result<net::HttpsClient, AuthError> build(Result<net::ClientOptions, AuthError> options) {
  if (!options) return Err{std::move(options).error()};
  auto client = net::HttpsClient::build(std::move(*options));
  if (!client) return Err{AuthError::transport(std::move(client).error())};
  return std::move(*client);
}

}  // namespace

Result<net::ClientOptions, AuthError> identity_client_options(const IdentityConfig& config) {
  if (!config.unusable.empty()) return Err{AuthError::transport(config.unusable)};
  auto address = net::parse_socket_address(config.fixed_address + ":" + std::to_string(config.port));
  if (!address) return Err{AuthError::transport(std::move(address).error())};
  std::string host = host_of(config.base_url);
  if (host.empty()) return Err{AuthError::transport("ungültige Basis-URL des Identitätsservers")};
  net::ClientOptions options;
  options.tls = net::tls_client_config(config.extra_ca);
  options.pinned = net::PinnedHost{std::move(host), std::move(*address)};
  return options;
}

Result<net::HttpsClient, AuthError> identity_client(const IdentityConfig& config) {
  auto options = identity_client_options(config);
  if (options) options->request_timeout = 15s;
  return build(std::move(options));
}

Result<net::HttpsClient, AuthError> identity_stream_client(const IdentityConfig& config, std::function<bool()> cancelled) {
  auto options = identity_client_options(config);
  if (options) {
    options->connect_timeout = 10s;
    options->keepalive_idle = 30s;
    options->cancelled = std::move(cancelled);
  }
  return build(std::move(options));
}

}  // namespace quorvel::identity
