/*
 * Runs the HTTPS client against a local server process and judges it from both ends: by the reply
 * or error the caller gets, and by the requests the server logged. The fixture starts a server for
 * each of its tests and pins the test host name to that server's loopback port. Tests copy the
 * default options, change what they need and build a client from them. Orders sent to the server
 * read its log or set up a fault, and a fault has to be ordered before the request it should hit.
 * The last test needs no server, because the build itself fails.
 */
#include "net/https_client.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "peer_process.hpp"

namespace quorvel::net {
namespace {

using namespace std::chrono_literals;
using testing::PeerProcess;

int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class HttpsClientTest : public ::testing::Test {
 protected:
  // The port is known only once the server runs, so options() may be called only after this. A new
  // server also means an empty log, which the exact request counts below rely on.
  void SetUp() override { peer_.emplace(start_peer("127.0.0.1")); }

  static PeerProcess start_peer(const std::string& host) {
    return PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", testing::test_pki_dir(), "--host", host});
  }

  // Returns a fresh object on each call, so a test can change its copy without touching another
  // client. The pin sends the name to loopback while the URL and the certificate check keep the
  // host name.
  ClientOptions options() const {
    return ClientOptions{
        .tls = tls_client_config(testing::test_pki_dir() + "/ca.pem"),
        .connect_timeout = 5s,
        .request_timeout = 10s,
        .pinned = PinnedHost{"miravex.test", {"127.0.0.1", false, peer_->port()}},
    };
  }
  HttpsClient client(ClientOptions o) const { return HttpsClient::build(std::move(o)).value(); }
  HttpsClient client() const { return client(options()); }

  // The URL names no port: the pinned address carries it, as for the real server.
  static std::string url(const std::string& path) { return "https://miravex.test" + path; }

  // The ASSERT macros return without a value and cannot be used in a function that returns a
  // string. A failed request is therefore recorded with EXPECT, and the empty string makes the
  // caller's own checks fail too.
  std::string echo_of(const Request& request) const {
    auto reply = client().send(request);
    EXPECT_TRUE(reply) << (reply ? "" : reply.error().text);
    if (!reply) return {};
    EXPECT_EQ(reply->status(), 200);
    return reply->body;
  }

  std::optional<PeerProcess> peer_;
};

TEST_F(HttpsClientTest, BodyKindsSetOnlyTheContentTypeTheyNeed) {
  const struct {
    const char* name;
    Request request;
    const char* content_type;  // nullptr: none may be sent
    // The body as the server received it, in Base64: the three bytes of a=b give YT1i, and no body
    // gives an empty string.
    const char* body_b64;
  } cases[] = {
      {"json", Request::post(url("/_test/echo"), JsonBody{R"({"k":"v"})"}), "application/json", "eyJrIjoidiJ9"},
      {"raw", Request::post(url("/_test/echo"), RawBody{"a=b"}), nullptr, "YT1i"},
      {"raw with its own type", Request::post(url("/_test/echo"), RawBody{"a=b"}).header("Content-Type", "text/plain"),
       "text/plain", "YT1i"},
      {"empty post", Request::post(url("/_test/echo"), NoBody{}), nullptr, ""},
      {"get", Request::get(url("/_test/echo")), nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string echo = echo_of(c.request);
    EXPECT_EQ(testing::json_string_member(echo, "method"), c.request.method);
    EXPECT_EQ(testing::json_string_member(echo, "httpVersion"), "1.1");
    EXPECT_EQ(testing::json_string_member(echo, "body_b64"), c.body_b64);
    if (c.content_type) {
      // The echo lists headers as name and value side by side, so the search covers both together
      // and the closing quote rules out a longer value.
      EXPECT_NE(echo.find(std::string("\"Content-Type\",\"") + c.content_type + '"'), std::string::npos) << echo;
    } else {
      EXPECT_EQ(echo.find("Content-Type"), std::string::npos) << echo;
    }
    // Nothing of the client's own: no user agent, no cookies, no 100-continue handshake.
    for (const char* absent : {"User-Agent", "Cookie", "Expect"}) EXPECT_EQ(echo.find(absent), std::string::npos) << echo;
  }
}

TEST_F(HttpsClientTest, CallerHeadersPassUnchangedAndLineBreaksAreRefused) {
  // libcurl reads a header line with nothing after its colon as an order to leave that header out,
  // so a header with an empty value needs a check of its own.
  const std::string echo = echo_of(Request::get(url("/_test/echo")).header("X-Quorvel-Key", "k-1_2").header("X-Empty", ""));
  EXPECT_NE(echo.find(R"("X-Quorvel-Key","k-1_2")"), std::string::npos) << echo;
  EXPECT_NE(echo.find(R"("X-Empty","")"), std::string::npos) << echo;

  // A line break in a value would begin another header line. Other control characters are refused
  // as well, and so are names that are empty or hold a colon or a blank.
  for (const auto& [name, value] : {std::pair{"X-Device", "dev\r\nX-Forged: 1"}, {"X-Device", "dev\n"}, {"X-Device", "a\x01b"},
                                    {"X-Device", "a\x7f"}, {"Bad:Name", "v"}, {"Bad Name", "v"}, {"", "v"}}) {
    auto reply = client().send(Request::get(url("/_test/echo")).header(name, value));
    EXPECT_FALSE(reply) << name;
  }
  // The one logged request is the accepted one at the top; the seven refused ones never reached
  // the server.
  EXPECT_EQ(count_of(peer_->order(R"({"op":"log"})"), "\"method\""), 1);
}

TEST_F(HttpsClientTest, MultipartFormCarriesNamesFileNamesAndTypes) {
  // The zero in the middle shows that the length, not a terminator, ends the part. A span does not
  // own its bytes, so this array has to outlive its use.
  const std::uint8_t borrowed[] = {'o', 'h', 'n', 'e', 0, 'K', 'o', 'p', 'i', 'e'};
  // Each part is name, content, file name and type. The explicit length 6 keeps the zero byte and
  // the x; without it the string would end after %PDF.
  FormBody form{{
      {"monat", "03", std::nullopt, std::nullopt},
      {"datei", std::string("%PDF\0x", 6), "beleg.pdf", "application/pdf"},
      {"geliehen", std::span<const std::uint8_t>(borrowed), "b.bin", "application/octet-stream"},
  }};
  const std::string echo = echo_of(Request::post(url("/_test/echo"), form));
  EXPECT_NE(echo.find("multipart/form-data; boundary="), std::string::npos) << echo;
  const std::string log = peer_->order(R"({"op":"log"})");
  // A part with neither file name nor type has its blank line straight after the disposition,
  // which proves that no Content-Type was added.
  EXPECT_NE(log.find(R"(Content-Disposition: form-data; name=\"monat\"\r\n\r\n03\r\n)"), std::string::npos) << log;
  EXPECT_NE(log.find(R"(Content-Disposition: form-data; name=\"datei\"; filename=\"beleg.pdf\"\r\nContent-Type: application/pdf\r\n\r\n%PDF\u0000x)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(R"(filename=\"b.bin\"\r\nContent-Type: application/octet-stream\r\n\r\nohne\u0000Kopie\r\n)"),
            std::string::npos)
      << log;
}

TEST_F(HttpsClientTest, AFormPartWhoseTypeIsNoMediaTypeIsNeverSent) {
  FormBody form{{{"file", "x", "a.pdf", "application/pdf\r\nX-Forged: 1"}}};
  auto reply = client().send(Request::post(url("/_test/echo"), form));
  ASSERT_FALSE(reply);
  // The message names the form part but does not repeat the refused type, which holds a line
  // break.
  EXPECT_EQ(reply.error().text, "kein gültiger Medientyp für den Formularteil file");
  EXPECT_EQ(count_of(peer_->order(R"({"op":"log"})"), "\"method\""), 0);
}

TEST_F(HttpsClientTest, RedirectIsAnsweredNotFollowed) {
  auto reply = client().send(Request::get(url("/_test/redirect")));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status(), 302);
  EXPECT_EQ(reply->head.header("location"), "/_test/echo");
  EXPECT_EQ(reply->head.header("Set-Cookie"), "from_redirect=1");
  // Following the redirect would have logged a second request, for /_test/echo.
  EXPECT_EQ(count_of(peer_->order(R"({"op":"log"})"), "\"method\""), 1);
}

TEST_F(HttpsClientTest, HeadersComeFromTheFinalResponseOnly) {
  auto reply = client().send(Request::get(url("/_test/interim")));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status(), 200);
  EXPECT_EQ(reply->body, "final");
  // Headers of an interim response must not be mixed into the head the caller gets, so both
  // lookups have to come back empty.
  EXPECT_FALSE(reply->head.header("x-interim"));
  EXPECT_FALSE(reply->head.header("link"));
  EXPECT_EQ(reply->head.header("X-FINAL"), "yes");
  // Repeated headers stay separate values in the order received; cookies could not be joined with
  // commas without becoming ambiguous.
  EXPECT_EQ(reply->head.header_values("set-cookie"), (std::vector<std::string_view>{"a=1; Path=/", "b=2; Path=/"}));
}

TEST_F(HttpsClientTest, BodyIsLeftUnreadWhenTheCallerDeclinesIt) {
  const std::string request_url = url("/_test/status?code=401&body=nope");
  // The callback sees the head before the body is read. Here the status is 401, so it returns
  // false and the body is left alone.
  auto skipped = client().send(Request::get(request_url), [](const ResponseHead& head) { return head.status == 200; });
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->status(), 401);
  // Declining is a success, not an error. This flag is what tells a skipped body from one that was
  // read and found empty.
  EXPECT_FALSE(skipped->body_read);
  EXPECT_EQ(skipped->body, "");

  auto read = client().send(Request::get(request_url));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->body_read);
  EXPECT_EQ(read->body, "nope");
}

// exchange is what a stream reads with: the body as it arrives, for as long as it runs.
TEST_F(HttpsClientTest, AnExchangeStopsWhenItsReaderSaysSoEvenWhileTheServerHoldsOn) {
  ClientOptions o = options();
  // With no overall time limit, the reader's false is what has to end this exchange, as the server
  // keeps the connection open.
  o.request_timeout.reset();
  std::string body;
  int heads = 0;
  // The comma expression counts the call and then accepts the body. Chunks need not match lines,
  // so the reader searches the collected text and not the single chunk.
  auto head = client(o).exchange(
      Request::get(url("/_test/lines?n=3&hold=1")), [&](const ResponseHead&) { return ++heads, true; },
      [&](std::string_view chunk) {
        body.append(chunk);
        return body.find("line-1\n") == std::string::npos;
      });
  ASSERT_TRUE(head) << head.error().text;
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(heads, 1);
  // Only the beginning is compared, because the chunk that completes line-1 may already carry
  // more.
  EXPECT_TRUE(body.starts_with("line-0\nline-1\n")) << body;
}

TEST_F(HttpsClientTest, ConnectTimeOutDoesNotLimitALongExchange) {
  ClientOptions o = options();
  // Five lines have four gaps of 400 ms, at least 1.6 s in total. That is longer than this limit,
  // so the exchange would be cut if the connect limit went on counting after the connection stood.
  o.connect_timeout = 1s;
  o.request_timeout.reset();
  std::string body;
  auto head = client(o).exchange(
      Request::get(url("/_test/lines?n=5&interval_ms=400")), [](const ResponseHead&) { return true; },
      [&](std::string_view chunk) { return body.append(chunk), true; });
  ASSERT_TRUE(head) << head.error().text;
  EXPECT_EQ(body, "line-0\nline-1\nline-2\nline-3\nline-4\n");
}

TEST_F(HttpsClientTest, RequestTimeOutCoversTheWholeExchange) {
  ClientOptions o = options();
  o.request_timeout = 1s;
  const struct {
    const char* name;
    const char* fault;
    // Where the time ran out: Send while waiting for the head, Body once the head has arrived.
    HttpError::Stage stage;
  } cases[] = {
      {"stalled head", R"({"delay_ms":3000})", HttpError::Stage::Send},
      {"trickling body", R"({"status":200,"body":"0123456789abcdefghijklmnopqrstuvwxyz","trickle_ms":100})", HttpError::Stage::Body},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peer_->order(std::string(R"({"op":"fault","path":"/_test/echo","fault":)") + c.fault + "}");
    const auto started = std::chrono::steady_clock::now();
    auto reply = client(o).send(Request::get(url("/_test/echo")));
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().timed_out) << reply.error().text;
    EXPECT_EQ(reply.error().stage, c.stage) << reply.error().text;
    // The stalled head is held back for 3 s, so an earlier return shows that the client's 1 s
    // limit ended the wait and not the server.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  }
}

TEST_F(HttpsClientTest, CutBodyIsABodyError) {
  // The server breaks off after 3 of the 11 bytes. Although status 200 has arrived, the caller
  // gets an error and not the shortened text hel.
  peer_->order(R"({"op":"fault","path":"/_test/echo","fault":{"status":200,"body":"hello world","cut_after":3}})");
  auto reply = client().send(Request::get(url("/_test/echo")));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().stage, HttpError::Stage::Body);
  EXPECT_FALSE(reply.error().text.empty());
}

TEST_F(HttpsClientTest, OnlyHttpsUrlsAreFetched) {
  // libcurl itself can handle other schemes, including local files, so the client has to narrow
  // them down. The first URL even names the pinned host and differs from a good one only in its
  // scheme.
  for (const std::string bad : {"http://miravex.test/_test/echo", "file:///etc/passwd", "ftp://miravex.test/"}) {
    auto reply = client().send(Request::get(bad));
    ASSERT_FALSE(reply) << bad;
    EXPECT_EQ(reply.error().stage, HttpError::Stage::Send);
  }
  EXPECT_EQ(peer_->order(R"({"op":"log"})"), "[]");
}

TEST_F(HttpsClientTest, PinnedHostIsNeverLookedUp) {
  // miravex.test has no DNS entry anywhere: only the pin can reach it.
  ClientOptions unpinned = options();
  unpinned.pinned.reset();
  EXPECT_FALSE(client(unpinned).send(Request::get(url("/_test/echo"))));

  // The fixture's IPv4 server is still running, so the count in this second server's own log
  // proves that the pin chose the IPv6 address.
  auto v6_peer = start_peer("::1");
  ClientOptions v6 = options();
  v6.pinned = PinnedHost{"miravex.test", {"::1", true, v6_peer.port()}};
  auto reply = client(v6).send(Request::get(url("/_test/echo")));
  ASSERT_TRUE(reply) << reply.error().text;
  EXPECT_EQ(count_of(v6_peer.order(R"({"op":"log"})"), "\"method\""), 1);
}

TEST_F(HttpsClientTest, ProxyFromTheEnvironmentIsIgnored) {
  // libcurl takes proxies from these variables unless told otherwise. The port differs from the
  // test server's, so using the proxy would make the request fail.
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) setenv(name, "http://127.0.0.1:9", 1);
  auto reply = client().send(Request::get(url("/_test/echo")));
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  EXPECT_TRUE(reply) << reply.error().text;
}

TEST_F(HttpsClientTest, ABodyStopsAtTheLimitOfItsKind) {
  // The limit is inclusive: 3 bytes pass at limit 3 and 4 do not. The declared 2147483648 is 2
  // GiB, twice the file limit. The twenty nines exceed the largest 64-bit value, about 1.8e19, and
  // must count as too large instead of wrapping round or passing for no length at all.
  const struct {
    const char* name;
    std::string path;
    std::uint64_t limit;
    const char* error;  // nullptr: the reply is read
  } cases[] = {
      {"exactly at the limit", "/_test/status?body=abc", 3, nullptr},
      {"one byte over", "/_test/status?body=abcd", 3, "Antwort zu groß (mehr als 3 Bytes)"},
      {"a JSON reply that never ends", "/_test/endless", kJsonReplyLimit, "Antwort zu groß (mehr als 16 MiB)"},
      // Refused at the head, before a byte of the body is read.
      {"a declared length over the file limit", "/_test/endless?declare=2147483648", kFileReplyLimit,
       "Antwort zu groß (mehr als 1 GiB)"},
      {"a declared length beyond 64 bits", "/_test/endless?declare=99999999999999999999", kFileReplyLimit,
       "Antwort zu groß (mehr als 1 GiB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty second argument gives no callback to decline the body, so it is read up to the
    // limit.
    auto reply = client().send(Request::get(url(c.path)), {}, c.limit);
    if (c.error == nullptr) {
      ASSERT_TRUE(reply) << reply.error().text;
      EXPECT_EQ(reply->body, "abc");
      continue;
    }
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().stage, HttpError::Stage::Body);
    EXPECT_FALSE(reply.error().timed_out);
    EXPECT_EQ(reply.error().text, c.error);
  }
  // The default is the JSON limit.
  auto json = client().send(Request::get(url("/_test/endless")));
  ASSERT_FALSE(json);
  EXPECT_EQ(json.error().text, "Antwort zu groß (mehr als 16 MiB)");

  // An exchange without a limit (a stream) reads on past every limit, until its reader stops it.
  ClientOptions o = options();
  o.request_timeout.reset();
  std::uint64_t received = 0;
  auto stream = client(o).exchange(
      Request::get(url("/_test/endless")), [](const ResponseHead&) { return true; },
      [&](std::string_view chunk) {
        received += chunk.size();
        // Stops at the first chunk that takes the total past the JSON limit plus 1 MiB, which is
        // why the count ends above that sum.
        return received <= kJsonReplyLimit + kMiB;
      });
  ASSERT_TRUE(stream) << stream.error().text;
  EXPECT_GT(received, kJsonReplyLimit + kMiB);
}

TEST_F(HttpsClientTest, AnOptionLibcurlRefusesStopsTheRequestBeforeAnythingIsSent) {
  // Each of these, left unset, would let the request go somewhere else, over something else, or
  // unchecked; the rest of the options take the same path.
  for (const char* option : {"CURLOPT_URL", "CURLOPT_PROTOCOLS_STR", "CURLOPT_REDIR_PROTOCOLS_STR", "CURLOPT_PROXY",
                             "CURLOPT_FOLLOWLOCATION", "CURLOPT_SSLVERSION", "CURLOPT_SSL_CIPHER_LIST",
                             "CURLOPT_SSL_VERIFYPEER", "CURLOPT_SSL_VERIFYHOST", "CURLOPT_CAINFO", "CURLOPT_CAPATH",
                             "CURLOPT_SSL_CTX_FUNCTION", "CURLOPT_CONNECT_TO", "CURLOPT_TIMEOUT_MS",
                             "CURLOPT_HTTPHEADER", "CURLOPT_POSTFIELDS", "CURLOPT_WRITEFUNCTION"}) {
    SCOPED_TRACE(option);
    ClientOptions o = options();
    // The hook is asked by option name, and true makes the client act as if libcurl had refused
    // that option.
    o.refuse_option = [option](std::string_view name) { return name == option; };
    // A POST with a body and a header brings the options for both into play; with a plain GET
    // their refusal might never be asked for.
    auto reply = client(o).send(Request::post(url("/_test/echo"), JsonBody{"{}"}).header("Cookie", "s=1"));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().stage, HttpError::Stage::Send);
    // The ending is libcurl's own text for its out-of-memory code, the result a refused option is
    // given.
    EXPECT_EQ(reply.error().text, std::string("libcurl-Option ") + option + " nicht gesetzt: Out of memory");
  }
  EXPECT_EQ(peer_->order(R"({"op":"log"})"), "[]");

  // A form part that cannot be built fails the same way.
  ClientOptions o = options();
  // This option belongs to multipart bodies, so the request has to carry a form for the hook to
  // matter.
  o.refuse_option = [](std::string_view name) { return name == "CURLOPT_MIMEPOST"; };
  auto form = client(o).send(Request::post(url("/_test/echo"), FormBody{{{"monat", "03", std::nullopt, std::nullopt}}}));
  ASSERT_FALSE(form);
  EXPECT_EQ(peer_->order(R"({"op":"log"})"), "[]");

  // The seam refuses only what it names.
  o.refuse_option = [](std::string_view name) { return name == "CURLOPT_NO_SUCH_OPTION"; };
  // The counter-check: with a hook set that matches nothing, the request succeeds, so the failures
  // above come from the refused options and not from having a hook.
  EXPECT_TRUE(client(o).send(Request::get(url("/_test/echo"))));
}

TEST(HttpsClientBuild, UnreadableExtraAnchorFileFailsTheBuild) {
  // Making the configuration does not report the missing file; the build does, and its error names
  // the path.
  auto built = HttpsClient::build({.tls = tls_client_config("/nonexistent/extra-ca.pem")});
  ASSERT_FALSE(built);
  EXPECT_NE(built.error().find("/nonexistent/extra-ca.pem"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::net
