/*
 * Feeds literal JSON bodies to read_release_manifest and checks the fields it yields, the package
 * choose_package then picks from them, or the exact error text. Reading and choosing fail
 * separately: a manifest without a package for this machine still reads well. The date-time rule
 * is tried once through a whole manifest and then directly, text by text. The platform names in
 * the bodies are literal, so the choices hold for a build whose processor is x86_64.
 */
#include "update/release_manifest.hpp"

#include <gtest/gtest.h>

#include "update/platform_entry.hpp"

namespace quorvel::update {
namespace {

TEST(ReleaseManifest, PlatformsAndTopLevelFormsAreRead) {
  // The bare platform stands before the -run entry, so taking the first match would give the wrong
  // url. The unknown members `extra` and `with` must not make reading fail.
  auto full = read_release_manifest(R"({"version":"0.0.7","notes":"Neu","pub_date":"2026-12-01T10:00:00Z",
    "platforms":{"linux-x86_64":{"url":"https://u/b","signature":"S2"},
                 "linux-x86_64-run":{"url":"https://u/a","signature":"S1"},
                 "windows-x86_64":{"url":"https://u/w","signature":"S3","with":"more"}},"extra":1})");
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->version, *SemanticVersion::parse("0.0.7"));
  EXPECT_EQ(full->notes, "Neu");
  EXPECT_EQ(full->platforms.size(), 3u);
  // The installer kind wins over the bare platform.
  EXPECT_EQ(choose_package(*full)->url, "https://u/a");

  auto bare = read_release_manifest(R"({"version":"0.0.7","platforms":{"linux-x86_64":{"url":"https://u/b","signature":"S2"}}})");
  ASSERT_TRUE(bare) << bare.error();
  EXPECT_FALSE(bare->notes);
  EXPECT_FALSE(bare->pub_date);
  EXPECT_EQ(choose_package(*bare)->signature, "S2");

  // A url and a signature at the top level stand in for the platforms object, and a null `notes`
  // is no error.
  auto single = read_release_manifest(R"({"version":"0.0.7","notes":null,"url":"https://u/s","signature":"S"})");
  ASSERT_TRUE(single) << single.error();
  EXPECT_EQ(choose_package(*single)->url, "https://u/s");

  // The url "x" passes here, so reading does not check that a url is well formed.
  auto elsewhere = read_release_manifest(R"({"version":"0.0.7","platforms":{"darwin-aarch64":{"url":"x","signature":"y"}}})");
  ASSERT_TRUE(elsewhere);
  ASSERT_FALSE(choose_package(*elsewhere));
  EXPECT_EQ(choose_package(*elsewhere).error(),
            "the release manifest has no package for linux-" + std::string(processor) + "-run or linux-" +
                std::string(processor));
}

TEST(ReleaseManifest, BodiesThatAreNoManifestFail) {
  // Columns count from 1 and point at the byte where reading stopped: 16 is the closing brace of
  // the first object, 12 is the 7 given as version.
  const struct {
    const char* body;
    const char* error;
  } cases[] = {
      {"", "invalid release manifest: EOF while parsing a value at line 1 column 0"},
      {R"({"platforms":{}})", "invalid release manifest: missing field `version` at line 1 column 16"},
      {R"({"version":7,"platforms":{}})",
       "invalid release manifest: invalid type: integer `7`, expected a string at line 1 column 12"},
      {R"({"version":"0.7","platforms":{}})", "invalid release manifest: version: a version is three numbers separated by dots"},
      {R"({"version":"0.0.7"})", "invalid release manifest: it names neither platforms nor a url and a signature"},
      {R"({"version":"0.0.7","url":"https://u/s"})",
       "invalid release manifest: it names neither platforms nor a url and a signature"},
      {R"({"version":"0.0.7","platforms":[]})", "invalid release manifest: platforms is no object"},
      {R"({"version":"0.0.7","platforms":{"linux-x86_64":{"url":"https://u/b"}}})",
       "invalid release manifest: a platform entry: missing field `signature`"},
      {R"({"version":"0.0.7","pub_date":"yesterday","url":"u","signature":"s"})",
       "invalid release manifest: pub_date is no RFC 3339 date-time"},
  };
  for (const auto& c : cases) {
    auto manifest = read_release_manifest(c.body);
    // Stops the test on an accepted body, since error() may only be asked of a failed result.
    ASSERT_FALSE(manifest) << c.body;
    EXPECT_EQ(manifest.error(), c.error) << c.body;
  }
}

TEST(ReleaseManifest, PublicationDateIsAnRfc3339DateTime) {
  // Lower-case t and z, nine fraction digits and second 60 are allowed. The year 2000 is a leap
  // year because 400 divides it.
  for (const char* good : {"2026-12-01T10:00:00Z", "2026-12-01t10:00:00z", "2026-12-01T10:00:00.123456789+01:00",
                           "2024-02-29T23:59:60-23:59", "2000-02-29T00:00:00Z", "0000-01-01T00:00:00Z"}) {
    EXPECT_TRUE(is_rfc3339_date_time(good)) << good;
  }
  // 1900 is no leap year, as 100 divides it but 400 does not. The whole text must match, so a
  // trailing space or a second Z is refused.
  for (const char* bad : {"2026-12-01", "2026-12-01T10:00:00", "2026-12-01 10:00:00Z", "2026-12-01T10:00Z",
                          "2026-13-01T10:00:00Z", "2026-00-01T10:00:00Z", "2026-04-31T10:00:00Z",
                          "2026-02-29T10:00:00Z", "1900-02-29T10:00:00Z", "2026-12-01T24:00:00Z",
                          "2026-12-01T10:60:00Z", "2026-12-01T10:00:61Z", "2026-12-01T10:00:00.Z",
                          "2026-12-01T10:00:00+1:00", "2026-12-01T10:00:00+24:00", "2026-12-01T10:00:00+01:00 ",
                          "2026-12-01T10:00:00ZZ", "+2026-12-01T10:00:00Z", "2026-12-01T10:00:00+0100"}) {
    EXPECT_FALSE(is_rfc3339_date_time(bad)) << bad;
  }
}

}  // namespace
}  // namespace quorvel::update
