/*
 * Turns a JSON body into a ReleaseManifest in two steps: the wire reader fills a loose document
 * from the member tables, then read_release_manifest checks each part and moves it over. The first
 * part that fails ends the reading with one error text, and no partly filled manifest is returned.
 * The date check reads its fields at fixed offsets and depends on the order of its tests to stay
 * inside the text.
 */
#include "update/release_manifest.hpp"

#include "wire/record_io.hpp"
#include "wire/value.hpp"

namespace quorvel::update::detail {

// The manifest as the document holds it, before its parts are checked.
struct ManifestDocument {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  // Kept as a raw value so that a wrong type gets its own message and the entries can be read one
  // at a time.
  std::optional<wire::Value> platforms;
  std::optional<std::string> url;
  std::optional<std::string> signature;
};

}  // namespace quorvel::update::detail

namespace quorvel::wire {

template <>
struct Wire<update::PackageEntry> {
  static constexpr std::string_view name = "PackageEntry";
  static constexpr auto members = std::tuple{member("url", &update::PackageEntry::url),
                                             member("signature", &update::PackageEntry::signature)};
};

// Only the version is mandatory at this level. That either platforms or both url and signature
// must be present is a rule across members, so read_release_manifest enforces it.
template <>
struct Wire<update::detail::ManifestDocument> {
  using M = update::detail::ManifestDocument;
  static constexpr std::string_view name = "ReleaseManifest";
  static constexpr auto members = std::tuple{
      member("version", &M::version),
      member("notes", &M::notes, Absence::optional_defaulted),
      member("pub_date", &M::pub_date, Absence::optional_defaulted),
      member("platforms", &M::platforms, Absence::optional_defaulted),
      member("url", &M::url, Absence::optional_defaulted),
      member("signature", &M::signature, Absence::optional_defaulted),
  };
};

QUORVEL_WIRE_RECORD(update::PackageEntry);
QUORVEL_WIRE_RECORD(update::detail::ManifestDocument);

}  // namespace quorvel::wire

namespace quorvel::update {
namespace {

// Exactly `n` digits at `at`, as a number; -1 when they are not all there.
int digits(std::string_view s, std::size_t at, std::size_t n) {
  // Lets callers ask for positions past the end: a short text gives -1 instead of a read out of
  // bounds.
  if (at + n > s.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    value = value * 10 + (s[i] - '0');
  }
  return value;
}

// The month must be 1 to 12, since it indexes the table. February has 29 days in 2024 and 2000,
// but 28 in 1900.
int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

Result<ReleaseManifest> invalid(std::string why) { return Err{"invalid release manifest: " + why}; }

}  // namespace

// RFC 3339, section 5.6:
//   full-date "T" partial-time time-offset, with full-date = YYYY-MM-DD,
//   partial-time = HH:MM:SS[.fraction], time-offset = "Z" / ("+" / "-") HH:MM.
bool is_rfc3339_date_time(std::string_view s) {
  const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
  const int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
  // Must come before the next two lines. Seconds that were read prove at least 19 characters, so
  // the fixed indexes up to 16 exist, and a checked month is a valid index for days_in_month.
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || minute < 0 || second < 0) return false;
  if (s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' || s[16] != ':') return false;
  if (day > days_in_month(year, month) || hour > 23 || minute > 59 || second > 60) return false;  // 60: a leap second
  // The first position after the seconds, where a fraction or the offset starts.
  std::size_t at = 19;
  if (at < s.size() && s[at] == '.') {
    const std::size_t first = ++at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    // A dot needs at least one digit after it: "10:00:00.Z" is refused.
    if (at == first) return false;
  }
  if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) return at + 1 == s.size();
  if (at >= s.size() || (s[at] != '+' && s[at] != '-')) return false;
  // For "2026-12-01T10:00:00+01:00" the sign is at 19, the hour at 20, the colon at 22 and the
  // minute at 23, and the size is 25. The minute is tested before the colon because digits that
  // were read there prove that the colon's index exists.
  const int offset_hour = digits(s, at + 1, 2), offset_minute = digits(s, at + 4, 2);
  return offset_hour >= 0 && offset_hour <= 23 && offset_minute >= 0 && offset_minute <= 59 && s[at + 3] == ':' &&
         at + 6 == s.size();
}

Result<ReleaseManifest> read_release_manifest(std::string_view body) {
  auto document = wire::read_json<detail::ManifestDocument>(body);
  if (!document) return invalid(std::move(document).error());
  ReleaseManifest manifest;
  auto version = SemanticVersion::parse(document->version);
  if (!version) return invalid("version: " + version.error());
  manifest.version = std::move(*version);
  manifest.notes = std::move(document->notes);
  // A missing date is fine, but a malformed one rejects the whole manifest.
  if (document->pub_date && !is_rfc3339_date_time(*document->pub_date)) {
    return invalid("pub_date is no RFC 3339 date-time");
  }
  manifest.pub_date = std::move(document->pub_date);

  // When platforms is present, a top-level url and signature are ignored. An empty object is
  // accepted here and leaves a manifest without packages, which choose_package then reports.
  if (document->platforms) {
    if (!document->platforms->is_object()) return invalid("platforms is no object");
    for (const auto& [key, value] : document->platforms->as_object()) {
      auto entry = wire::read_argument<PackageEntry>(value);
      // One malformed entry fails the whole manifest, even when it belongs to another platform.
      if (!entry) return invalid("a platform entry: " + entry.error());
      manifest.platforms.emplace(key, std::move(*entry));
    }
  } else if (document->url && document->signature) {
    // Both halves are required: a url without a signature ends in the error below.
    manifest.single = PackageEntry{std::move(*document->url), std::move(*document->signature)};
  } else {
    return invalid("it names neither platforms nor a url and a signature");
  }
  return manifest;
}

}  // namespace quorvel::update
