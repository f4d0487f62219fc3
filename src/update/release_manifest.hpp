#pragma once
// The release manifest the update endpoint answers with:
//
//   {"version":"0.0.7","notes":"...","pub_date":"2026-12-01T10:00:00Z",
//    "platforms":{"linux-x86_64-run":{"url":"https://...","signature":"<Base64 of a .minisig>"}}}
//
// "notes" and "pub_date" may be left out; a "pub_date" that is given must be an RFC 3339
// date-time. A manifest for one platform only may carry "url" and "signature" at the top in place
// of "platforms". Keys that name nothing are passed over.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "update/semantic_version.hpp"

namespace quorvel::update {

// Where one platform's package lies and its minisign signature (Base64 of the signature file).
struct PackageEntry {
  std::string url;
  std::string signature;
};

struct ReleaseManifest {
  SemanticVersion version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::map<std::string, PackageEntry, std::less<>> platforms;
  // The top-level entry of a manifest without "platforms".
  std::optional<PackageEntry> single;
};

// The manifest in a response body, or why the body is none.
Result<ReleaseManifest> read_release_manifest(std::string_view body);

// Whether `text` is an RFC 3339 date-time ("2026-12-01T10:00:00Z", "...T10:00:00.5+01:00"),
// with the calendar checked (no 31 April, 29 February only in leap years).
bool is_rfc3339_date_time(std::string_view text);

}  // namespace quorvel::update
