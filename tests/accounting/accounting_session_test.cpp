// The accounting session as every order and expense command meets it, end to end through
// quorvel-headless against the simulated services: a command confirms the session before it sends
// (one silent log-in when the service has ended it, Forbidden without one), a sealed request goes
// once more after a 401, and a plain one (upload, deletion, download) ends at its 401.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headless_session.hpp"
#include "sign_in_environment.hpp"
#include "signed_in_headless.hpp"

namespace quorvel::accounting {
namespace {

using backend::testing::count_requests;
using backend::testing::LoggedRequest;
using quorvel::testing::Answer;
using quorvel::testing::rejection;
using quorvel::testing::SignedInHeadless;

constexpr std::string_view kForbidden = "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)";

struct Command {
  std::string name;
  std::string args;
};

// Every accounting command, with arguments that read.
const Command kEveryCommand[] = {
    {"bestellungen_list", R"({"archiviert":false})"},
    {"bestellungen_create", R"({"empfaengerName":"R","lieferant":"L","positionen":[]})"},
    {"bestellungen_status", R"({"id":1,"status":"Bestellt"})"},
    {"bestellungen_archive", R"({"id":1,"archiviert":true})"},
    {"bestellungen_einsenden", R"({"id":1,"verkaufspreise":[]})"},
    {"bestellungen_field", R"({"id":1,"field":"tracking","value":""})"},
    {"bestellungen_positionen_add", R"({"id":1,"positionen":[]})"},
    {"bestellungen_position_update",
     R"({"id":1,"posId":1,"artikel":"A","menge":1,"einkaufspreis":"1","verkaufspreis":"2"})"},
    {"bestellungen_position_delete", R"({"id":1,"posId":1})"},
    {"bestellungen_tracking_refresh", R"({"id":1})"},
    {"bestellungen_audit", R"({"id":1})"},
    {"bestellungen_ad_users", R"({"q":""})"},
    {"bestellungen_dokument", R"({"id":2,"art":"pdf"})"},
    {"auslagen_historie", "{}"},
    {"auslagen_open", R"({"jahr":2026,"monat":"09"})"},
    {"auslagen_kopf", R"({"jahr":2026,"monat":"09","abteilung":"A","position":"P"})"},
    {"auslagen_kontierung",
     R"({"belegId":1,"kontierung":{"belegdatum":"","lieferant":"","bezeichnung":"","betrag_brutto":0,"sonstiges":0}})"},
    {"auslagen_upload", R"({"jahr":2026,"monat":"09","filename":"a","contentType":"text/plain","bytes":[]})"},
    {"auslagen_delete", R"({"belegId":1})"},
    {"auslagen_submit", R"({"jahr":2026,"monat":"09"})"},
    {"auslagen_download", R"({"jahr":2026,"monat":"09","fmt":"zip"})"},
    {"auslagen_beleg_download", R"({"belegId":1})"},
};

std::string path_of(const LoggedRequest& r) { return r.url.substr(0, r.url.find('?')); }

// Each request as "METHOD target", in the order they came.
std::vector<std::string> steps_of(const std::vector<LoggedRequest>& log) {
  std::vector<std::string> steps;
  for (const auto& r : log) steps.push_back(r.method + " " + r.url);
  return steps;
}

// Neither a host that never signed in nor one that signed out holds a cookie or credentials: every
// command is Forbidden, and not one request leaves, not even a session check.
TEST(AccountingSession, WithoutASessionEveryCommandIsForbiddenBeforeAnyRequest) {
  SignedInHeadless signed_out;
  auto& service = signed_out.accounting();
  ASSERT_EQ(signed_out.call("logout", "{}"), quorvel::testing::result("null"));

  // No identity server: this host is never asked to sign in.
  const quorvel::testing::TempFolder home;
  quorvel::testing::HeadlessSession never_signed_in(
      QUORVEL_HEADLESS, quorvel::testing::sign_in_environment(home.path(), 9, service.base_url()));
  int id = 0;
  for (const auto& c : kEveryCommand) {
    SCOPED_TRACE(c.name);
    service.clear_log();
    EXPECT_EQ(signed_out.call(c.name, c.args), rejection(kForbidden));
    ++id;
    EXPECT_EQ(never_signed_in.call(id, c.name, c.args),
              "{\"id\":" + std::to_string(id) + ",\"err\":" + rejection(kForbidden).json + "}");
    EXPECT_EQ(steps_of(service.log()), std::vector<std::string>{});
  }
}

// A session the service has ended is renewed (one silent log-in) before the command sends
// anything, for the sealed requests and the plain ones alike; none of them sees a 401.
TEST(AccountingSession, AnEndedSessionIsRenewedBeforeTheCommandSends) {
  const struct {
    Command command;
    std::string request;
  } cases[] = {
      {{"bestellungen_list", R"({"archiviert":false})"}, "POST /api/modules/bestellungen/list"},
      {{"bestellungen_dokument", R"({"id":2,"art":"pdf"})"}, "GET /api/modules/bestellungen/dokument?id=2&art=pdf"},
      {{"auslagen_historie", "{}"}, "POST /api/auslagen/historie"},
      {{"auslagen_open", R"({"jahr":2026,"monat":"09"})"}, "POST /api/auslagen/open"},
      {{"auslagen_beleg_download", R"({"belegId":1020})"}, "GET /api/auslagen/beleg/1020/download"},
      {{"auslagen_delete", R"({"belegId":999999})"}, "DELETE /api/auslagen/beleg/999999"},
  };
  SignedInHeadless host;
  auto& service = host.accounting();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.name);
    service.expire_sessions();
    service.clear_log();
    const Answer answer = host.call(c.command.name, c.command.args);
    EXPECT_EQ(steps_of(service.log()), (std::vector<std::string>{"GET /api/session", "POST /auth/login", c.request}))
        << answer.json;
  }
}

TEST(AccountingSession, AfterA401ASealedRequestGoesOnceMoreWithTheSameBytes) {
  SignedInHeadless host;
  auto& service = host.accounting();
  service.fault(R"({"path":"/api/modules/bestellungen/status","status":401,"expire_sessions":true,"times":1})");
  const Answer answer = host.call("bestellungen_status", R"({"id":1,"status":"Bestellt"})");
  EXPECT_TRUE(answer.ok) << answer.json;
  EXPECT_NE(answer.json.find(R"("status":"Bestellt")"), std::string::npos) << answer.json;

  const auto log = service.log();
  std::vector<std::string> steps;
  for (const auto& r : log) steps.push_back(r.method + " " + path_of(r));
  EXPECT_EQ(steps, (std::vector<std::string>{"GET /api/session", "POST /api/modules/bestellungen/status",
                                             "GET /api/session", "POST /auth/login",
                                             "POST /api/modules/bestellungen/status"}));
  std::vector<LoggedRequest> sent;
  for (const auto& r : log) {
    if (path_of(r) == "/api/modules/bestellungen/status") sent.push_back(r);
  }
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body, sent[1].body);
  EXPECT_NE(sent[0].cookie, sent[1].cookie);

  // A 401 on every send: exactly two sends, then Forbidden.
  service.clear_log();
  service.fault(R"({"path":"/api/modules/bestellungen/list","status":401})");
  EXPECT_EQ(host.call("bestellungen_list", R"({"archiviert":false})"), rejection(kForbidden));
  EXPECT_EQ(count_requests(service.log(), "POST", "/api/modules/bestellungen/list"), 2);
}

// An upload, a deletion or a download answered 401 is Forbidden at once: one request, no log-in,
// no second try, and no file.
TEST(AccountingSession, APlainRequestEndsAtItsFirst401) {
  const struct {
    Command command;
    std::string fault;
    std::string method;
    std::string path;
  } cases[] = {
      {{"auslagen_upload", R"({"jahr":2031,"monat":"10","filename":"a.pdf","contentType":"application/pdf","bytes":[1,2,3]})"},
       R"({"path":"/api/auslagen/belege/upload","times":1,"status":401})",
       "POST",
       "/api/auslagen/belege/upload"},
      {{"auslagen_delete", R"({"belegId":7})"},
       R"({"path":"/api/auslagen/beleg/","method":"DELETE","times":1,"status":401})",
       "DELETE",
       "/api/auslagen/beleg/7"},
      {{"auslagen_beleg_download", R"({"belegId":1020})"},
       R"({"path":"/api/auslagen/beleg/","method":"GET","times":1,"status":401})",
       "GET",
       "/api/auslagen/beleg/1020/download"},
      {{"auslagen_download", R"({"jahr":2026,"monat":"08","fmt":"zip"})"},
       R"({"path":"/api/auslagen/submitted/","times":1,"status":401})",
       "GET",
       "/api/auslagen/submitted/2026/08/zip"},
      {{"bestellungen_dokument", R"({"id":2,"art":"pdf"})"},
       R"({"path":"/api/modules/bestellungen/dokument","times":1,"status":401})",
       "GET",
       "/api/modules/bestellungen/dokument"},
  };
  SignedInHeadless host;
  auto& service = host.accounting();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.name);
    service.fault(c.fault);
    service.clear_log();
    EXPECT_EQ(host.call(c.command.name, c.command.args), rejection(kForbidden));
    const auto log = service.log();
    EXPECT_EQ(count_requests(log, c.method, c.path), 1);
    EXPECT_EQ(count_requests(log, "POST", "/auth/login"), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(host.downloads()) && !std::filesystem::is_empty(host.downloads()));
}

}  // namespace
}  // namespace quorvel::accounting
