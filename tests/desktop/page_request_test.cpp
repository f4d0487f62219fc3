/*
 * Checks how a URL becomes a response: request_path reduces it to a path, PageFiles holds the
 * Brotli-compressed entries, with the start page as fallback, and serve_page_request adds type,
 * headers and, for HTML, the content security policy with script hashes. Expected bytes and hashes
 * are computed from the fixture folder on disk, so the embedded table has to match it. Other tests
 * build small tables in place to cover damaged streams, a missing start page and a large file.
 */
#include "desktop/page_request.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "case_name.hpp"
#include "desktop/host_config.hpp"

namespace quorvel::desktop {
// Declared outside the unnamed namespace, because a declaration inside it would name a different
// object with internal linkage.
extern const PageFileTable fixture_pages;

namespace {

constexpr std::string_view origin = "quorvel://localhost";
// script-src stands between two other directives, so the test of the full header shows that hashes
// are inserted into that directive and not appended at the end.
constexpr std::string_view policy = "default-src 'self'; script-src 'self' 'unsafe-inline'; object-src 'none'";

// Reads in binary so that comparisons and hashes see the exact bytes. A file that does not open
// gives an empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(FIXTURE_DIST) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::string> header(const PageResponse& r, std::string_view name) {
  for (const auto& [k, v] : r.headers) {
    if (k == name) return v;
  }
  return std::nullopt;
}

std::string body(const PageResponse& r) { return {r.body.begin(), r.body.end()}; }

// Builds a policy source in the standard's form: algorithm, dash and Base64 digest inside single
// quotes. The 32-byte digest becomes 44 characters plus a NUL, which fits the 64-byte buffer and
// ends the string.
std::string sha256_source(std::string_view text) {
  unsigned char digest[32];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  unsigned char b64[64] = {};
  EVP_EncodeBlock(b64, digest, 32);
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64)) + "'";
}

struct ResolveCase {
  std::string_view name;
  std::string url;
  std::string served_file;  // fixture file whose bytes come back
  std::string content_type;
  bool has_policy;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResolveCase; failures then show the URL.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.url; }

class Resolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, ServesTheRightFileWithItsTypeAndHeaders) {
  const auto& c = GetParam();
  const PageFiles files(fixture_pages);
  const auto r = serve_page_request(files, c.url, origin, policy);
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(body(r), fixture(c.served_file));
  EXPECT_EQ(r.content_type, c.content_type);
  EXPECT_EQ(header(r, "Content-Type"), c.content_type);
  EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), std::string(origin));
  EXPECT_EQ(header(r, "Content-Security-Policy").has_value(), c.has_policy);
}

// "%7A" is "z", so the escaped name must reach netzfx.js after decoding. The "/y" in one query
// must not count as part of the path.
INSTANTIATE_TEST_SUITE_P(
    PageFiles, Resolve,
    ::testing::Values(
        ResolveCase{"origin_alone", "quorvel://localhost", "index.html", "text/html", true},
        ResolveCase{"root", "quorvel://localhost/", "index.html", "text/html", true},
        ResolveCase{"index_html", "quorvel://localhost/index.html", "index.html", "text/html", true},
        ResolveCase{"index_html_with_query", "quorvel://localhost/index.html?lang=en&x=/y", "index.html",
                    "text/html", true},
        ResolveCase{"index_html_with_fragment", "quorvel://localhost/index.html#top", "index.html", "text/html", true},
        ResolveCase{"index_without_extension", "quorvel://localhost/index", "index.html", "text/html", true},
        ResolveCase{"page_without_extension", "quorvel://localhost/about", "about.html", "text/html", true},
        ResolveCase{"folder_without_slash", "quorvel://localhost/sub", "sub/index.html", "text/html", true},
        ResolveCase{"folder_with_slash", "quorvel://localhost/sub/", "sub/index.html", "text/html", true},
        ResolveCase{"unknown_path_gets_start_page", "quorvel://localhost/no/such/file.js", "index.html", "text/html",
                    true},
        ResolveCase{"script", "quorvel://localhost/netzfx.js", "netzfx.js", "text/javascript", false},
        ResolveCase{"escaped_script_name_with_query", "quorvel://localhost/net%7Afx.js?v=1", "netzfx.js",
                    "text/javascript", false},
        ResolveCase{"stylesheet", "quorvel://localhost/styles.css", "styles.css", "text/css", false},
        // The compiled module is recognised by its content, whatever its name.
        ResolveCase{"wasm_module_by_content", "quorvel://localhost/module.bin", "module.bin", "application/wasm",
                    false}),
    quorvel::testing::CaseName());

TEST(PageFiles, PolicyOfTheStartPageListsEveryScriptHashAfterTheConfiguredSources) {
  const PageFiles files(fixture_pages);
  const auto r = serve_page_request(files, "quorvel://localhost/", origin, policy);
  // Hashes of the files as they are on disk and of the two inline scripts as written.
  const std::string expected = "default-src 'self'; script-src 'self' 'unsafe-inline' " +
                               sha256_source(fixture("netzfx.js")) + " " + sha256_source(fixture("app.js")) + " " +
                               sha256_source(R"(import { start } from "/app.js"; start();)") + " " +
                               sha256_source("window.fixture = 1;") + "; object-src 'none'";
  // The order is part of the expectation: configured sources, then script files, then the page's
  // inline scripts.
  EXPECT_EQ(header(r, "Content-Security-Policy"), expected);
}

TEST(PageFiles, PageWithoutInlineScriptsGetsOnlyTheGlobalHashes) {
  const PageFiles files(fixture_pages);
  const auto hashes = files.hashes("/about.html");
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_EQ(hashes[0].source, sha256_source(fixture("netzfx.js")));
  EXPECT_EQ(hashes[1].source, sha256_source(fixture("app.js")));
}

TEST(PageFiles, RequestOutsideTheOwnOriginIsRefused) {
  const PageFiles files(fixture_pages);
  // The first URL starts with the origin's characters but continues the host name, so a bare
  // prefix comparison would accept it.
  for (const char* url : {"quorvel://localhost.evil/index.html", "quorvel://other/", "https://localhost/index.html"}) {
    EXPECT_EQ(serve_page_request(files, url, origin, policy).status, 403) << url;
  }
}

std::vector<std::uint8_t> brotli(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

TEST(PageFiles, DamagedStreamCountsAsMissingEntry) {
  const auto index = brotli("<p>start</p>");
  const auto good = brotli("let ok = 1;");
  // One stream is a byte short, the next a byte too long, the last a run of 0xff. A stream has to
  // end exactly where its entry ends, or the request is treated like one for an unknown path.
  const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
  auto trailing = good;
  trailing.push_back(0);
  const std::vector<std::uint8_t> garbage{0xff, 0xff, 0xff, 0xff};
  const EmbeddedFile entries[] = {{"/index.html", index},
                                  {"/truncated.js", truncated},
                                  {"/trailing.js", trailing},
                                  {"/garbage.js", garbage}};
  const PageFileTable table{entries, {}, {}};
  const PageFiles files(table);
  for (const char* url : {"quorvel://localhost/truncated.js", "quorvel://localhost/trailing.js",
                          "quorvel://localhost/garbage.js"}) {
    const auto r = serve_page_request(files, url, origin, policy);
    EXPECT_EQ(body(r), "<p>start</p>") << url;
    EXPECT_EQ(r.content_type, "text/html") << url;
  }
}

TEST(PageFiles, TableWithoutStartPageAnswers500) {
  const auto script = brotli("1");
  // With no /index.html the fallback has nothing to serve, so an unknown path ends in an error
  // instead of the start page.
  const EmbeddedFile entries[] = {{"/a.js", script}};
  const PageFileTable table{entries, {}, {}};
  EXPECT_EQ(serve_page_request(PageFiles(table), "quorvel://localhost/b", origin, policy).status, 500);
}

TEST(PageFiles, LargeFileDecodesWhole) {
  std::string big;
  // The largest product, 99999 * 7919 = 791892081, fits a 32-bit int. Each number with its comma
  // takes at least two characters, so the text has at least 200000 bytes.
  for (int i = 0; i < 100000; ++i) big += std::to_string(i * 7919 % 104729) + ",";
  const auto stream = brotli(big);
  const EmbeddedFile entries[] = {{"/index.html", stream}};
  const PageFileTable table{entries, {}, {}};
  EXPECT_EQ(body(serve_page_request(PageFiles(table), "quorvel://localhost/", origin, policy)), big);
}

struct PathCase {
  std::string url;
  std::string path;
};

TEST(PageFiles, RequestPath) {
  // The path ends at the first "?" or "#", loses one leading and one trailing slash, and becomes
  // index.html when nothing is left. Malformed escapes stay as written. After decoding, invalid
  // UTF-8 turns into U+FFFD: E2 82 is a valid start cut short and gives one, while ED cannot be
  // followed by A0, so ED, A0 and 80 give one each.
  const PathCase cases[] = {
      {"quorvel://localhost", "index.html"},
      {"quorvel://localhost/", "index.html"},
      {"quorvel://localhost/?q=1", "index.html"},
      {"quorvel://localhost/#x", "index.html"},
      {"quorvel://localhost/a%20b/", "a b"},
      {"quorvel://localhost/caf%C3%A9", "caf\xC3\xA9"},
      {"quorvel://localhost/%ZZ%4", "%ZZ%4"},
      {"quorvel://localhost/x%FFy", "x\xEF\xBF\xBDy"},          // a byte that starts nothing
      {"quorvel://localhost/%E2%82", "\xEF\xBF\xBD"},            // a truncated sequence is one replacement
      {"quorvel://localhost/%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"quorvel://localhost//twice", "/twice"},
      {"quorvel://localhost/a?b#c?d", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(request_path(c.url, origin), c.path) << c.url;
}

}  // namespace
}  // namespace quorvel::desktop
