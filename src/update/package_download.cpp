/*
 * Fetches a package into memory and hands the body out only after its signature has been checked;
 * each failure returns early with a text, so a caller that gets a string has bytes that passed the
 * check.
 */
#include "update/package_download.hpp"

#include <cstdint>
#include <span>

#include "crypto/minisign.hpp"
#include "net/reply_limits.hpp"
#include "net/status_text.hpp"
#include "update/redirected_get.hpp"

namespace quorvel::update {

Result<std::string> download_verified_package(const net::HttpsClient& client, const PackageEntry& package,
                                              std::string_view public_key, const std::string& user_agent) {
  auto reply = get_following_redirects(
      client, net::Request::get(package.url).header("Accept", "application/octet-stream").header("User-Agent", user_agent),
      net::kFileReplyLimit);
  if (!reply) return Err{std::move(reply).error()};
  if (reply->status() < 200 || reply->status() > 299) {
    return Err{"Download request failed with status: " + net::status_text(reply->status())};
  }
  // A view of the body, not a copy: the body may be moved out of the reply only after the check
  // below has finished with it.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(reply->body.data()), reply->body.size());
  if (auto verified = crypto::verify_minisign(public_key, package.signature, bytes); !verified) {
    return Err{std::move(verified).error()};
  }
  return std::move(reply->body);
}

}  // namespace quorvel::update
