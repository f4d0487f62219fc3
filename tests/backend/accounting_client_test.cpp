/*
 * Drives AccountingClient against a peer that answers its requests, logs them and can be told to
 * misbehave. A test plants faults as JSON texts, calls the client, then reads the peer's log for
 * what was sent and the SessionSlots for what was kept. The fixture's client shares its slots with
 * the test; tests that need a blank start build their own slots and client against the same peer.
 * Order matters: sign_in empties the log, so later counts leave out the log-in, and a fault is
 * planted before the call it is meant for.
 */
#include "backend/accounting_client.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "accounting_peer.hpp"
#include "crypto/base64.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::backend {
namespace {

using testing::AccountingPeer;
using testing::count_requests;
using Kind = AuthError::Kind;

// Accepts whatever value the reply holds, so tests of transport and sealing do not depend on the
// fields of a particular record.
Result<wire::Value> read_any(std::string_view text) { return wire::parse_value(text, wire::Input::text); }

// The error of a result, none for a success.
template <class T>
std::optional<AuthError> error_of(const Result<T, AuthError>& result) {
  if (result) return std::nullopt;
  return result.error();
}

class AccountingClientTest : public ::testing::Test {
 protected:
  AccountingClientTest() : client_(peer_.endpoints(), slots_) {}

  // Shortest way to a sealed request. It needs sign_in first: without a session cookie the answer
  // is Forbidden and the peer sees nothing.
  Result<wire::Value, AuthError> echo(std::string request_json = R"({"frage":42})") {
    return client_.post_encrypted<wire::Value>(Backend::Solvarin, "/api/test/echo", std::move(request_json), read_any);
  }

  // An ASSERT in a helper leaves only the helper, so after a failed log-in the calling test goes
  // on, with the log not emptied.
  void sign_in() {
    auto login = client_.backend_login(Backend::Solvarin, "anna", "geheim");
    ASSERT_TRUE(login) << auth_error_text(login.error());
    peer_.clear_log();
  }

  // Members are built in this order and destroyed in reverse: the peer must exist before its
  // endpoints are asked for, and the slots must outlive the client that uses them.
  AccountingPeer peer_;
  SessionSlots slots_;
  AccountingClient client_;
};

TEST_F(AccountingClientTest, LoginSealsTheCredentialsAndKeepsCookieAndCredentials) {
  ASSERT_TRUE(client_.backend_login(Backend::Solvarin, "anna", "geheim"));
  const auto log = peer_.log();
  // The first log-in takes two requests, as the credentials are sealed with a server key that has
  // to be fetched first.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].url, "/api/crypto/server-pubkey");
  EXPECT_EQ(log[0].content_type, std::nullopt);
  EXPECT_EQ(log[1].url, "/auth/login");
  EXPECT_EQ(log[1].cookie, std::nullopt);
  EXPECT_EQ(log[1].content_type, "application/json");
  EXPECT_EQ(log[1].plaintext, R"({"username":"anna","password":"geheim"})");
  // The log shows the same request twice, opened as plaintext and raw as body. The password must
  // appear in the first and not in the second.
  EXPECT_EQ(log[1].body.find("geheim"), std::string::npos);

  const auto cookie = slots_.get_session_cookie(Backend::Solvarin);
  ASSERT_TRUE(cookie);
  EXPECT_TRUE(cookie->starts_with("solvarin_session=")) << *cookie;
  // Several cookies are kept as one text joined by "; ", ready to be sent back as a Cookie header.
  EXPECT_TRUE(cookie->ends_with("; solvarin_lang=de")) << *cookie;
  EXPECT_EQ(slots_.copy_credentials(Backend::Solvarin)->password.text(), "geheim");
  // Sessions are kept per backend, so a log-in at Solvarin leaves the Orbentis slot empty.
  EXPECT_EQ(slots_.get_session_cookie(Backend::Orbentis), std::nullopt);
}

TEST_F(AccountingClientTest, LoginAnswersByStatusAndCookie) {
  // A row expects either an error or a cookie. The 401 row shows that the status decides before
  // the cookie does: a Set-Cookie on a refused log-in is not kept.
  const struct {
    const char* name;
    std::string fault;  // on /auth/login; empty: none
    std::string password;
    std::optional<AuthError> error;
    std::optional<std::string> cookie;
  } cases[] = {
      {"wrong password", "", "falsch", AuthError::forbidden(), std::nullopt},
      {"two cookies, attributes dropped",
       R"({"path":"/auth/login","times":1,"set_cookie":["solvarin_session={sid}; Path=/; HttpOnly","b=2"]})", "geheim",
       std::nullopt, "solvarin_session=SID; b=2"},
      {"only a non-ASCII cookie", R"({"path":"/auth/login","times":1,"set_cookie":["a=caf\u00e9"]})", "geheim",
       AuthError::unexpected("Login ohne Set-Cookie"), std::nullopt},
      {"only ';'", R"({"path":"/auth/login","times":1,"set_cookie":[";"]})", "geheim",
       AuthError::unexpected("Login ohne Set-Cookie"), std::nullopt},
      {"only blanks", R"({"path":"/auth/login","times":1,"set_cookie":["   "]})", "geheim",
       AuthError::unexpected("Login ohne Set-Cookie"), std::nullopt},
      {"no Set-Cookie", R"({"path":"/auth/login","times":1,"set_cookie":[]})", "geheim",
       AuthError::unexpected("Login ohne Set-Cookie"), std::nullopt},
      {"401 that sets a cookie", R"({"path":"/auth/login","times":1,"status":401,"headers":{"Set-Cookie":"x=1"}})",
       "geheim", AuthError::forbidden(), std::nullopt},
      {"403", R"({"path":"/auth/login","times":1,"status":403})", "geheim",
       AuthError::unexpected("Login HTTP 403 Forbidden"), std::nullopt},
      {"599", R"({"path":"/auth/login","times":1,"status":599})", "geheim",
       AuthError::unexpected("Login HTTP 599 <unknown status code>"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh slots for each row, so the checks for an empty slot cannot be misled by a session from
    // an earlier row.
    SessionSlots slots;
    AccountingClient client(peer_.endpoints(), slots);
    if (!c.fault.empty()) peer_.fault(c.fault);
    auto result = client.backend_login(Backend::Solvarin, "anna", c.password);
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), *c.error);
      EXPECT_EQ(slots.get_session_cookie(Backend::Solvarin), std::nullopt);
      EXPECT_FALSE(slots.copy_credentials(Backend::Solvarin).has_value());
    } else {
      ASSERT_TRUE(result) << auth_error_text(result.error());
      auto cookie = slots.get_session_cookie(Backend::Solvarin).value();
      // The session id is the service's; compare the shape around it.
      const auto sid_end = cookie.find(';');
      // "solvarin_session=" is 17 characters long, so the id runs from there to the first ';'.
      // With the id "abc" the ';' is at 20, three characters are replaced, and the result is
      // "solvarin_session=SID; b=2".
      cookie.replace(17, sid_end - 17, "SID");
      EXPECT_EQ(cookie, c.cookie);
    }
  }
}

TEST_F(AccountingClientTest, AFailedLoginKeepsTheEarlierSession) {
  sign_in();
  const auto cookie = slots_.get_session_cookie(Backend::Solvarin);
  // The peer itself turns down this password. Cookie and credentials may be replaced only once a
  // log-in has succeeded, or a typing error would end a working session.
  EXPECT_FALSE(client_.backend_login(Backend::Solvarin, "anna", "falsch"));
  EXPECT_EQ(slots_.get_session_cookie(Backend::Solvarin), cookie);
  EXPECT_EQ(slots_.copy_credentials(Backend::Solvarin)->password.text(), "geheim");
}

TEST_F(AccountingClientTest, ServerKeyIsFetchedOnceAndKeptAcrossALogout) {
  sign_in();
  ASSERT_TRUE(echo());
  // Drops the cookie, so the next request needs a new log-in, but has to leave the server key in
  // its slot: the key belongs to the service, not to the session.
  slots_.clear_backend_session(Backend::Solvarin);
  sign_in();
  ASSERT_TRUE(echo());
  // sign_in has emptied the log, so this looks at the last echo, which must find the key in its
  // slot.
  EXPECT_EQ(count_requests(peer_.log(), "GET", "/api/crypto/server-pubkey"), 0);
  EXPECT_EQ(slots_.cached_server_key(Backend::Solvarin), peer_.server_key());
}

TEST_F(AccountingClientTest, ServerKeyFailures) {
  // Gives a well-formed Base64 text for n bytes of filler, so that the length is what the client
  // objects to.
  const auto key_of = [](std::size_t n) {
    return crypto::base64_encode(std::vector<std::uint8_t>(n, 7));
  };
  const struct {
    const char* name;
    std::string fault;
    std::string error;
  } cases[] = {
      {"500", R"({"status":500})", "server-pubkey HTTP 500 Internal Server Error"},
      {"not JSON", R"({"status":200,"body":"kein JSON"})", "error decoding response body: "},
      {"no public_key", R"({"status":200,"body":"{\"key\":\"x\"}"})", "error decoding response body: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionSlots slots;
    AccountingClient client(peer_.endpoints(), slots);
    // Joins two halves of one object: substr(1) cuts the opening brace of the row's text, so
    // {"status":500} becomes {"path":"/api/crypto/server-pubkey","times":1,"status":500}.
    peer_.fault(R"({"path":"/api/crypto/server-pubkey","times":1,)" + c.fault.substr(1));
    auto key = client.fetch_server_pubkey(Backend::Solvarin);
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().kind(), Kind::Unexpected);
    // Compares the beginning only, because the decoding errors go on with details that are not
    // pinned here.
    EXPECT_TRUE(key.error().detail().starts_with(c.error)) << key.error().detail();
    EXPECT_EQ(slots.cached_server_key(Backend::Solvarin), std::nullopt);
  }

  // A key the envelope refuses is cached all the same, and every request then fails before
  // anything is sent.
  for (std::size_t bytes : {1567u, 1569u}) {
    SCOPED_TRACE(bytes);
    SessionSlots slots;
    AccountingClient client(peer_.endpoints(), slots);
    // Puts a cookie in by hand, because a real log-in would have to seal its credentials with a
    // key first, and the request below is Forbidden without a cookie.
    slots.set_session_cookie(Backend::Solvarin, "solvarin_session=x");
    peer_.fault(R"({"path":"/api/crypto/server-pubkey","times":1,"status":200,"body":"{\"public_key\":\")" +
                key_of(bytes) + R"(\"}"})");
    peer_.clear_log();
    // The first round fetches the key and the second takes it from the slot. One logged request
    // for both rounds shows that neither sent its sealed body and the second did not fetch again.
    for (int i = 0; i < 2; ++i) {
      auto result = client.post_encrypted<wire::Value>(Backend::Solvarin, "/api/test/echo", "{}", read_any);
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), AuthError::unexpected("Server-Pubkey falsche Länge"));
    }
    const auto log = peer_.log();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(count_requests(log, "GET", "/api/crypto/server-pubkey"), 1);
  }
}

TEST_F(AccountingClientTest, UnreachableServiceIsATransportError) {
  // Both backends point at a local port where no service is expected. The log-in already fails at
  // its first step, fetching the server key, before there is anything to seal the credentials
  // with.
  AccountingClient client({"https://127.0.0.1:9", "https://127.0.0.1:9", peer_.endpoints().extra_anchor_file}, slots_);
  auto result = client.backend_login(Backend::Solvarin, "anna", "geheim");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), Kind::Transport);
  EXPECT_FALSE(result.error().detail().empty());
}

TEST_F(AccountingClientTest, EnsureSession) {
  // No cookie and no credentials: no usable session, and not one request.
  peer_.clear_log();
  EXPECT_FALSE(client_.ensure_session(Backend::Solvarin));
  EXPECT_TRUE(peer_.log().empty());

  sign_in();
  // A live session costs a single GET with the cookie and no log-in.
  EXPECT_TRUE(client_.ensure_session(Backend::Solvarin));
  auto log = peer_.log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].url, "/api/session");
  EXPECT_EQ(log[0].cookie, slots_.get_session_cookie(Backend::Solvarin));
  EXPECT_EQ(log[0].content_type, std::nullopt);

  // An ended session, or a reply that names nobody, leads to one silent log-in.
  const std::string expired_cases[] = {
      R"({"path":"/api/session","times":1,"expire_sessions":true})",
      R"({"path":"/api/session","times":1,"status":200,"body":"{\"username\":\"\"}"})",
      R"({"path":"/api/session","times":1,"status":200,"body":"{\"rolle\":\"x\"}"})",
      R"({"path":"/api/session","times":1,"status":200,"body":"kein JSON"})",
      R"({"path":"/api/session","times":1,"status":500})",
  };
  // Each fault lasts for one request, so the log-in that follows is answered normally and its
  // cookie is the old one of the next round. Whatever is not a 200 reply with a user name counts
  // as no session, even a 500 or a body that cannot be read.
  for (const auto& fault : expired_cases) {
    SCOPED_TRACE(fault);
    const auto old_cookie = slots_.get_session_cookie(Backend::Solvarin);
    peer_.clear_log();
    peer_.fault(fault);
    EXPECT_TRUE(client_.ensure_session(Backend::Solvarin));
    log = peer_.log();
    EXPECT_EQ(count_requests(log, "GET", "/api/session"), 1);
    EXPECT_EQ(count_requests(log, "POST", "/auth/login"), 1);
    EXPECT_NE(slots_.get_session_cookie(Backend::Solvarin), old_cookie);
    // The silent log-in never sends the stale cookie along.
    for (const auto& r : log) {
      if (r.url == "/auth/login") EXPECT_EQ(r.cookie, std::nullopt);
    }
  }

  // Extra members do not matter.
  peer_.clear_log();
  peer_.fault(R"({"path":"/api/session","times":1,"status":200,"body":"{\"username\":\"anna\",\"x\":[1]}"})");
  EXPECT_TRUE(client_.ensure_session(Backend::Solvarin));
  EXPECT_EQ(count_requests(peer_.log(), "POST", "/auth/login"), 0);

  // A re-login that fails answers false and keeps the stale cookie.
  const auto stale = slots_.get_session_cookie(Backend::Solvarin);
  // The two faults hit consecutive steps of one call: the session check gets 401, which leads to
  // the silent log-in, and that gets 503.
  peer_.fault(R"({"path":"/api/session","times":1,"status":401})");
  peer_.fault(R"({"path":"/auth/login","times":1,"status":503})");
  EXPECT_FALSE(client_.ensure_session(Backend::Solvarin));
  EXPECT_EQ(slots_.get_session_cookie(Backend::Solvarin), stale);
}

TEST_F(AccountingClientTest, EnvelopeTravelsBothWays) {
  sign_in();
  const struct {
    std::string request;
    std::string reply;
  } cases[] = {
      {"{}", R"({"echo":{},"user":"anna"})"},
      {R"({"id":7,"text":"Grüße \"zitiert\""})", R"({"echo":{"id":7,"text":"Grüße \"zitiert\""},"user":"anna"})"},
  };
  for (const auto& c : cases) {
    peer_.clear_log();
    // The reader hands the opened text through unparsed, so the reply can be compared character by
    // character, including umlauts and escaped quotes.
    auto reply = client_.post_encrypted<std::string>(Backend::Solvarin, "/api/test/echo", c.request,
                                                     [](std::string_view t) -> Result<std::string> { return std::string(t); });
    ASSERT_TRUE(reply) << auth_error_text(reply.error());
    EXPECT_EQ(*reply, c.reply);
    const auto log = peer_.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].plaintext, c.request);
    EXPECT_EQ(log[0].cookie, slots_.get_session_cookie(Backend::Solvarin));
    EXPECT_EQ(log[0].content_type, "application/json");
    // The body holds the four members in order, and the data is the plaintext plus a tag.
    auto body = wire::parse_value(log[0].body);
    ASSERT_TRUE(body);
    EXPECT_TRUE(log[0].body.starts_with(R"({"client_pk":")")) << log[0].body;
    EXPECT_LT(log[0].body.find("\"server_ct\":"), log[0].body.find("\"nonce\":"));
    EXPECT_LT(log[0].body.find("\"nonce\":"), log[0].body.find("\"data\":"));
    // Sizes are bytes after Base64 decoding: the request "{}" gives 2 + 16 = 18. In the second
    // request ü and ß count as two bytes each, which size() already includes.
    EXPECT_EQ(crypto::base64_decode(body->find("data")->as_string())->size(), c.request.size() + 16);
    EXPECT_EQ(crypto::base64_decode(body->find("nonce")->as_string())->size(), 12u);
  }
}

TEST_F(AccountingClientTest, A401LeadsToOneSessionCheckAndOneIdenticalResend) {
  sign_in();
  const auto first_cookie = slots_.get_session_cookie(Backend::Solvarin);
  // expire_sessions also ends the session at the peer, so the check after the 401 finds none and
  // has to log in again. The full course is post, session check, log-in, post.
  peer_.fault(R"({"path":"/api/test/echo","times":1,"status":401,"expire_sessions":true})");
  auto reply = echo();
  ASSERT_TRUE(reply) << auth_error_text(reply.error());

  const auto log = peer_.log();
  std::vector<testing::LoggedRequest> posts;
  for (const auto& r : log) {
    if (r.url == "/api/test/echo") posts.push_back(r);
  }
  ASSERT_EQ(posts.size(), 2u);
  // The resend reuses the sealed body as it was. Sealing again would take a new nonce and so give
  // a different text.
  EXPECT_EQ(posts[0].body, posts[1].body);
  EXPECT_EQ(posts[0].cookie, first_cookie);
  EXPECT_EQ(posts[1].cookie, slots_.get_session_cookie(Backend::Solvarin));
  // Only the cookie differs between the two posts; it has to be read again from the slot after the
  // log-in, or the resend would carry the ended session.
  EXPECT_NE(posts[1].cookie, first_cookie);
  EXPECT_EQ(count_requests(log, "GET", "/api/session"), 1);
  EXPECT_EQ(count_requests(log, "POST", "/auth/login"), 1);
}

TEST_F(AccountingClientTest, A401AfterTheResendIsForbidden) {
  sign_in();
  // Refuses both the post and its resend while the session itself stays valid. The check therefore
  // succeeds without a log-in, and the second 401 is final, which keeps the client from looping.
  peer_.fault(R"({"path":"/api/test/echo","times":2,"status":401})");
  auto reply = echo();
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), AuthError::forbidden());
  const auto log = peer_.log();
  EXPECT_EQ(count_requests(log, "POST", "/api/test/echo"), 2);
  EXPECT_EQ(count_requests(log, "GET", "/api/session"), 1);
  EXPECT_EQ(count_requests(log, "POST", "/auth/login"), 0);
}

TEST_F(AccountingClientTest, A401WithoutAUsableSessionIsForbidden) {
  sign_in();
  slots_.clear_backend_session(Backend::Solvarin);
  EXPECT_EQ(echo().error(), AuthError::forbidden());  // no cookie: nothing sent
  EXPECT_TRUE(peer_.log().empty());

  sign_in();
  // Refuses all three steps in turn: the post, the session check and the log-in. With no session
  // to be had, the post is not repeated, hence the single count at the end.
  peer_.fault(R"({"path":"/api/test/echo","times":1,"status":401})");
  peer_.fault(R"({"path":"/api/session","times":1,"status":401})");
  peer_.fault(R"({"path":"/auth/login","times":1,"status":401})");
  EXPECT_EQ(echo().error(), AuthError::forbidden());
  EXPECT_EQ(count_requests(peer_.log(), "POST", "/api/test/echo"), 1);
}

// Every request of a session needs its cookie: without one it is Forbidden before anything is
// sent, also where the request could not have been built anyway.
TEST_F(AccountingClientTest, WithoutACookieNoRequestOfTheSessionIsSent) {
  sign_in();
  slots_.clear_backend_session(Backend::Solvarin);
  const std::uint8_t bytes[] = {1, 2, 3};
  // Takes the content type as a parameter because "pdf" has no slash and is no media type. That
  // request could not be built, yet the lack of a cookie must be noticed first.
  const auto upload = [&](std::string content_type) {
    return client_.upload_multipart<wire::Value>(Backend::Solvarin, "/api/auslagen/belege/upload",
                                                 FormFile{"a.pdf", std::move(content_type), bytes}, {}, read_any);
  };
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quorvel-no-cookie-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  const struct {
    const char* name;
    // Wraps calls with different result types into one shape, the error or nothing, and delays
    // them until the loop runs. A call that succeeded would give an empty optional, which never
    // equals Forbidden.
    std::function<std::optional<AuthError>()> send;
  } cases[] = {
      {"sealed", [&] { return error_of(echo()); }},
      {"upload", [&] { return error_of(upload("application/pdf")); }},
      {"upload of a part that is no media type", [&] { return error_of(upload("pdf")); }},
      {"download", [&] { return error_of(client_.download_file(Backend::Solvarin, "/api/test/download/1", folder)); }},
      {"delete", [&] { return error_of(client_.delete_resource(Backend::Solvarin, "/api/auslagen/beleg/1")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.send(), AuthError::forbidden());
  }
  EXPECT_EQ(peer_.log().size(), 0u);
  // The download may not create its target folder before it has looked for the cookie.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(AccountingClientTest, RepliesThatDoNotOpen) {
  // The flag splits the rows in two. A reply with a wrong status or a body that is no envelope
  // says nothing about the key, so the key stays; an envelope that cannot be opened or read
  // empties the slot, so that an outdated key is not used again.
  const struct {
    const char* name;
    std::string fault;  // on the echo route, once
    std::string error_prefix;
    bool key_cache_emptied;
  } cases[] = {
      {"403", R"("status":403)", "HTTP 403 Forbidden", false},
      {"599", R"("status":599)", "HTTP 599 <unknown status code>", false},
      {"500", R"("status":500)", "HTTP 500 Internal Server Error", false},
      {"204 without a body", R"("status":204)", "error decoding response body: ", false},
      {"not JSON", R"("status":200,"body":"<html>")", "error decoding response body: ", false},
      {"no data_base64", R"("status":200,"body":"{\"ct_base64\":\"\",\"nonce_base64\":\"\"}")",
       "error decoding response body: ", false},
      {"sealed to another key", R"("tamper":{"otherKey":true})", "Entschlüsselung fehlgeschlagen", true},
      {"AAD is the Base64 text", R"("tamper":{"aad":"base64-text"})", "Entschlüsselung fehlgeschlagen", true},
      {"no AAD", R"("tamper":{"aad":"none"})", "Entschlüsselung fehlgeschlagen", true},
      {"16-byte nonce", R"("tamper":{"nonceBytes":16})", "Nonce falsche Länge", true},
      {"1500-byte ciphertext", R"("tamper":{"ctBytes":1500})", "CT falsche Länge", true},
      {"plaintext not UTF-8", R"("plaintext_hex":"7b22a0227d")", "UTF-8 fehlgeschlagen", true},
      {"plaintext not JSON", R"("plaintext_hex":"7b7b")", "JSON parse: ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in();
    // Makes sure the key is in its slot before the fault, since the row before may have emptied
    // it; otherwise an empty slot afterwards would prove nothing.
    ASSERT_TRUE(client_.fetch_server_pubkey(Backend::Solvarin));
    // The rows hold bare members without braces, so the 403 row becomes
    // {"path":"/api/test/echo","times":1,"status":403}.
    peer_.fault(R"({"path":"/api/test/echo","times":1,)" + c.fault + "}");
    auto reply = echo();
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind(), Kind::Unexpected);
    EXPECT_TRUE(reply.error().detail().starts_with(c.error_prefix)) << reply.error().detail();
    EXPECT_EQ(!slots_.cached_server_key(Backend::Solvarin).has_value(), c.key_cache_emptied);
    const auto log = peer_.log();
    EXPECT_EQ(count_requests(log, "POST", "/api/test/echo"), 1);
    // Of the refusals, a 401 is what starts a session check; these replies fail at once and are
    // not repeated.
    EXPECT_EQ(count_requests(log, "GET", "/api/session"), 0);
  }
  // After a reply that did not open, the next request fetches the key first.
  sign_in();
  // Brings about the state that such a reply leaves behind, after sign_in has put the key back.
  slots_.clear_server_key(Backend::Solvarin);
  ASSERT_TRUE(echo());
  EXPECT_EQ(count_requests(peer_.log(), "GET", "/api/crypto/server-pubkey"), 1);
}

TEST_F(AccountingClientTest, ABodyThatBreaksOffIsAnUnexpectedAnswerButADownloadsTransportError) {
  sign_in();
  peer_.fault(R"({"path":"/api/test/echo","times":1,"cut_body":true})");
  EXPECT_EQ(echo().error().kind(), Kind::Unexpected);
  // The envelope never arrived whole, so there was nothing to open and the key keeps its place.
  EXPECT_TRUE(slots_.cached_server_key(Backend::Solvarin).has_value());

  peer_.fault(R"({"path":"/api/test/download/","times":1,"cut_body":true})");
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quorvel-cut-download-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Unlike a sealed reply, a download that breaks off is reported as a transport failure. The path
  // planted above ends in a slash and still applies to the download numbered 1.
  EXPECT_EQ(client_.download_file(Backend::Solvarin, "/api/test/download/1", folder).error().kind(), Kind::Transport);
  std::filesystem::remove_all(folder);

  // With the slot empty the key has to come from the peer, where the next fault is waiting.
  slots_.clear_server_key(Backend::Solvarin);
  peer_.fault(R"({"path":"/api/crypto/server-pubkey","times":1,"cut_body":true})");
  EXPECT_EQ(client_.fetch_server_pubkey(Backend::Solvarin).error().kind(), Kind::Unexpected);
}

TEST_F(AccountingClientTest, AReplyOfTheWrongRecordIsAParseError) {
  sign_in();
  auto reply = client_.post_encrypted<wire::Value>(Backend::Solvarin, "/api/test/echo", "{}",
                                                   [](std::string_view) -> Result<wire::Value> {
                                                     // Stands in for a reader of a record type that finds
                                                     // a field absent. The reply itself opened without
                                                     // trouble.
                                                     return Err{std::string("missing field `bestellungen`")};
                                                   });
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), AuthError::unexpected("JSON parse: missing field `bestellungen`"));
  // A reader's refusal counts like a reply that did not open: its text gets the same "JSON parse:
  // " prefix as malformed JSON, and the key is dropped as well.
  EXPECT_EQ(slots_.cached_server_key(Backend::Solvarin), std::nullopt);
}

}  // namespace
}  // namespace quorvel::backend
