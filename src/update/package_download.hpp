#pragma once
// Fetching an update package and checking its signature before anything else looks at it.

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "net/https_client.hpp"
#include "update/release_manifest.hpp"

namespace quorvel::update {

// GET the package (Accept: application/octet-stream; redirects followed as redirected_get.hpp
// says) and read its whole body into memory (up to the limit of a downloaded file,
// net::kFileReplyLimit), then verify the entry's minisign signature over all of it with
// `public_key`. Fails with "Download request failed with status: {code reason}" for a final status
// outside 2xx, with the client's or the redirect rule's text when the transfer fails, and with the
// verifier's text when the signature does not match; only a package that verified is returned.
Result<std::string> download_verified_package(const net::HttpsClient& client, const PackageEntry& package,
                                              std::string_view public_key, const std::string& user_agent);

}  // namespace quorvel::update
