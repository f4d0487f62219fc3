/*
 * Sends a request in a loop, rewriting its URL for each redirect, until a reply arrives that is
 * not followed or a hop is refused. The callback that sees the response head decides both whether
 * the body is read and, through a shared local, whether there is a next hop.
 */
#include "update/redirected_get.hpp"

#include <strings.h>

#include <optional>
#include <string>

#include "net/url_reference.hpp"

namespace quorvel::update {
namespace {

bool is_followed(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool is_https(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  return url.size() > scheme.size() && strncasecmp(url.c_str(), scheme.data(), scheme.size()) == 0;
}

}  // namespace

Result<net::Response> get_following_redirects(const net::HttpsClient& client, net::Request request,
                                              std::uint64_t body_limit) {
  // Counts the hops already taken: with a limit of 5, up to six requests go out, and a redirect in
  // the sixth reply is the error.
  for (int redirects = 0;; ++redirects) {
    // Fresh for each hop; a value left over from the previous one would make the final reply look
    // like a redirect.
    std::optional<std::string> location;
    const auto read_body = [&](const net::ResponseHead& head) {
      if (!is_followed(head.status)) return true;
      if (const auto value = head.header("Location")) location = std::string(*value);
      return !location;
    };
    auto reply = client.send(request, read_body, body_limit);
    if (!reply) return Err{std::move(reply).error().text};
    if (!location) return std::move(*reply);
    if (redirects == kMaxRedirects) {
      return Err{"the request was redirected more than " + std::to_string(kMaxRedirects) + " times"};
    }
    // Resolved against the URL of the current hop, not the first one, so a relative Location works
    // after a change of host.
    auto next = net::resolve_reference(request.url, *location);
    if (!next) return Err{std::string("the request was redirected to something that is no URL")};
    // Never a step down to plain http (or anywhere else) on the way to a package.
    if (!is_https(*next)) return Err{std::string("the request was redirected to a URL that is not https")};
    request.url = std::move(*next);
  }
}

}  // namespace quorvel::update
