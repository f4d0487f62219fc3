// The twelve order commands through the request envelope, end to end: quorvel-headless signed in
// against the simulated services, each command's sealed request as the accounting service opened
// it, and each answer as the page receives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signed_in_headless.hpp"
#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::orders {
namespace {

using backend::testing::count_requests;
using backend::testing::LoggedRequest;
using testing::Answer;
using testing::SignedInHeadless;
using testing::rejection;
using testing::result;

// Without a query find() returns npos and substr keeps the whole URL; with one, "/a?id=1" becomes
// "/a".
std::string path_of(const LoggedRequest& r) { return r.url.substr(0, r.url.find('?')); }

// The requests to the order paths, in the order they came.
std::vector<LoggedRequest> order_requests(const std::vector<LoggedRequest>& log) {
  // The entries are copied, so the result stays usable after the log is cleared. The prefix ends
  // in a slash and leaves out requests made on the side, such as the one to
  // /api/crypto/server-pubkey.
  std::vector<LoggedRequest> out;
  for (const auto& r : log) {
    if (path_of(r).starts_with("/api/modules/bestellungen/")) out.push_back(r);
  }
  return out;
}

// An answer that does not parse fails the test with its text but does not stop it; the caller goes
// on with a default-constructed value.
wire::Value parsed(const Answer& answer) {
  auto value = wire::parse_value(answer.json);
  EXPECT_TRUE(value) << answer.json;
  return value ? *value : wire::Value();
}

// A number may be held as signed or unsigned, and this hides which. The pointer is dereferenced
// unchecked, so pass only members the reply must have; an unsigned value above the i64 range would
// come out negative.
std::int64_t integer(const wire::Value* value) {
  return value->is_signed() ? value->as_signed() : static_cast<std::int64_t>(value->as_unsigned());
}

std::vector<std::int64_t> ids_of(const Answer& answer) {
  std::vector<std::int64_t> ids;
  // A named value, because a temporary inside the range expression could be destroyed before the
  // loop reads its array.
  const auto list = parsed(answer);
  // Keeps the order of the reply, so comparing the ids also checks the sorting.
  for (const auto& order : list.as_array()) ids.push_back(integer(order.find("id")));
  return ids;
}

// --- Arguments. A refused argument rejects the call with the reader's text, and nothing reaches
// the accounting service: no session check, no server key, no order request.

struct Refusal {
  std::string command;
  std::string args;
  // The bare message, from which rejection() builds the answer to compare with. A view is enough
  // because the rows hold string literals, which live as long as the program.
  std::string_view text;
};

TEST(OrderCommands, RefusedArgumentsRejectTheCallAndSendNothing) {
  // The rows fix how strict the reader is: 7.0 is no i64 although it is whole, 9223372036854775808
  // is one above the largest i64, and an args array such as [1] has no keys at all. Inside a list
  // the error names the argument but describes the element: in the positionen_add row the first
  // entry passes without `menge`, and the second fails for its missing `einkaufspreis`.
  const Refusal cases[] = {
      {"bestellungen_list", "{}",
       "invalid args `archiviert` for command `bestellungen_list`: command bestellungen_list missing required key "
       "archiviert"},
      {"bestellungen_list", R"({"archiviert":"true"})",
       "invalid args `archiviert` for command `bestellungen_list`: invalid type: string \"true\", expected a boolean"},
      {"bestellungen_status", R"({"id":7.0,"status":"Offen"})",
       "invalid args `id` for command `bestellungen_status`: invalid type: floating point `7.0`, expected i64"},
      {"bestellungen_status", R"({"id":"7","status":"Offen"})",
       "invalid args `id` for command `bestellungen_status`: invalid type: string \"7\", expected i64"},
      {"bestellungen_status", R"({"id":null,"status":"Offen"})",
       "invalid args `id` for command `bestellungen_status`: invalid type: null, expected i64"},
      {"bestellungen_archive", R"({"id":9223372036854775808,"archiviert":true})",
       "invalid args `id` for command `bestellungen_archive`: invalid value: integer `9223372036854775808`, "
       "expected i64"},
      // The first argument in table order decides, whatever else is wrong.
      {"bestellungen_field", R"({"value":1,"field":2,"id":"x"})",
       "invalid args `id` for command `bestellungen_field`: invalid type: string \"x\", expected i64"},
      {"bestellungen_position_delete", R"({"id":1,"pos_id":2})",
       "invalid args `posId` for command `bestellungen_position_delete`: command bestellungen_position_delete "
       "missing required key posId"},
      {"bestellungen_create",
       R"({"empfaengerName":"R","lieferant":"L","positionen":[{"artikel":"A","menge":"3","einkaufspreis":"1"}]})",
       "invalid args `positionen` for command `bestellungen_create`: invalid type: string \"3\", expected i64"},
      {"bestellungen_create", R"({"empfaengerSam":5,"empfaengerName":"R","lieferant":"L","positionen":[]})",
       "invalid args `empfaengerSam` for command `bestellungen_create`: invalid type: integer `5`, expected a "
       "string"},
      {"bestellungen_positionen_add", R"({"id":1,"positionen":[{"artikel":"A","einkaufspreis":"1"},{"artikel":"B"}]})",
       "invalid args `positionen` for command `bestellungen_positionen_add`: missing field `einkaufspreis`"},
      {"bestellungen_einsenden", R"({"id":1,"verkaufspreise":["1,00",2]})",
       "invalid args `verkaufspreise` for command `bestellungen_einsenden`: invalid type: integer `2`, expected a "
       "string"},
      {"bestellungen_position_update",
       R"({"id":1,"posId":2,"artikel":"A","menge":1,"einkaufspreis":"1"})",
       "invalid args `verkaufspreis` for command `bestellungen_position_update`: command "
       "bestellungen_position_update missing required key verkaufspreis"},
      {"bestellungen_tracking_refresh", R"([1])",
       "invalid args `id` for command `bestellungen_tracking_refresh`: command bestellungen_tracking_refresh "
       "missing required key id"},
      {"bestellungen_audit", R"({"id":-1.5})",
       "invalid args `id` for command `bestellungen_audit`: invalid type: floating point `-1.5`, expected i64"},
      {"bestellungen_ad_users", R"({"q":null})",
       "invalid args `q` for command `bestellungen_ad_users`: invalid type: null, expected a string"},
      {"bestellungen_dokument", R"({"id":42})",
       "invalid args `art` for command `bestellungen_dokument`: command bestellungen_dokument missing required "
       "key art"},
  };
  SignedInHeadless session;
  for (const auto& c : cases) {
    EXPECT_EQ(session.call(c.command, c.args), rejection(c.text)) << c.command << " " << c.args;
  }
  // The log is not cleared between the rows, so this one check covers them all. It also relies on
  // signing in leaving nothing in this log.
  EXPECT_TRUE(session.accounting().log().empty());
}

// --- What goes out: each command's record, sealed, byte for byte as the service opened it.

struct Sent {
  std::string command;
  std::string args;
  // The part of the URL after /api/modules/bestellungen.
  std::string path;
  // Compared as text, so member order, written nulls and number format all count.
  std::string plaintext;
};

TEST(OrderCommands, SealTheirRecordsByteForByte) {
  // Arguments may come in any order, but the record has a fixed one: archive is called with
  // `archiviert` first and sends `id` first. A missing `empfaengerSam` goes out as null, an empty
  // one as "". A position may be an object or an array, so ["B",-2,""] reads as artikel, menge,
  // einkaufspreis; a missing `menge` becomes 1 and the unknown `id` is dropped. Text is not
  // trimmed, and both ends of the i64 range pass unchanged.
  const Sent cases[] = {
      {"bestellungen_list", R"({"archiviert":false})", "/list", R"({"archiviert":false})"},
      {"bestellungen_create",
       R"({"lieferant":"L","empfaengerName":" Rita ","positionen":[{"einkaufspreis":"12,50","artikel":"A","id":9},["B",-2,""],{"artikel":"C","einkaufspreis":"1"}]})",
       "/create",
       R"({"empfaenger_sam":null,"empfaenger_name":" Rita ","lieferant":"L","positionen":[)"
       R"({"artikel":"A","menge":1,"einkaufspreis":"12,50"},{"artikel":"B","menge":-2,"einkaufspreis":""},)"
       R"({"artikel":"C","menge":1,"einkaufspreis":"1"}]})"},
      {"bestellungen_create", R"({"empfaengerSam":"","empfaengerName":"R","lieferant":"","positionen":[]})", "/create",
       R"({"empfaenger_sam":"","empfaenger_name":"R","lieferant":"","positionen":[]})"},
      {"bestellungen_status", R"({"id":-1,"status":"Bestellt"})", "/status", R"({"id":-1,"status":"Bestellt"})"},
      {"bestellungen_archive", R"({"archiviert":true,"id":5})", "/archive", R"({"id":5,"archiviert":true})"},
      {"bestellungen_einsenden", R"({"id":1,"verkaufspreise":["","12,50","\"x\""]})", "/einsenden",
       R"({"id":1,"verkaufspreise":["","12,50","\"x\""]})"},
      {"bestellungen_field", R"({"id":1,"field":"tracking","value":""})", "/field",
       R"({"id":1,"field":"tracking","value":""})"},
      {"bestellungen_positionen_add", R"({"id":1,"positionen":[]})", "/positionen-add", R"({"id":1,"positionen":[]})"},
      {"bestellungen_position_update",
       R"({"verkaufspreis":"4","einkaufspreis":"3","menge":2,"artikel":"Ä","posId":8,"id":7})", "/position-update",
       R"({"id":7,"pos_id":8,"artikel":"Ä","menge":2,"einkaufspreis":"3","verkaufspreis":"4"})"},
      {"bestellungen_position_delete", R"({"id":7,"posId":-8,"pos_id":3})", "/position-delete",
       R"({"id":7,"pos_id":-8})"},
      {"bestellungen_tracking_refresh", R"({"id":9223372036854775807})", "/tracking-refresh",
       R"({"id":9223372036854775807})"},
      {"bestellungen_audit", R"({"id":-9223372036854775808})", "/audit", R"({"id":-9223372036854775808})"},
      {"bestellungen_ad_users", R"({"q":""})", "/ad-users", R"({"q":""})"},
  };
  // bestellungen_dokument has no row above because it asks with a GET query instead of a sealed
  // record.
  SignedInHeadless session;
  for (const auto& c : cases) {
    // Cleared before each call so that the count below belongs to this row alone.
    session.accounting().clear_log();
    const auto answer = session.call(c.command, c.args);
    // Says only that the call resolved; a refusal by the service would resolve as well.
    EXPECT_TRUE(answer.ok) << c.command << ": " << answer.json;
    const auto sent = order_requests(session.accounting().log());
    // Must be an ASSERT: the lines below index sent[0], which an empty vector does not have.
    ASSERT_EQ(sent.size(), 1u) << c.command;
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].url, "/api/modules/bestellungen" + c.path);
    EXPECT_EQ(sent[0].plaintext.value_or("<none>"), c.plaintext) << c.command;
  }
}

// --- What comes back.

TEST(OrderCommands, ListsAnswerTheirArrayAndMutationsTheWholeReply) {
  SignedInHeadless session;
  // The seeded live orders, newest first, each written with every member of the record.
  const auto live = session.call("bestellungen_list", R"({"archiviert":false})");
  // These ids and the later steps rest on the seeded orders, so the order of the calls in this
  // test matters.
  EXPECT_EQ(ids_of(live), (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(ids_of(session.call("bestellungen_list", R"({"archiviert":true})")), (std::vector<std::int64_t>{4, 5}));
  // The list is newest first, so back() is the order with id 1. It is copied out because the
  // parsed value is gone at the end of this statement.
  const auto first = parsed(live).as_array().back();
  // Members without a value are written as null and not left out, which is why the count holds
  // although `tracking` is empty.
  EXPECT_EQ(first.as_object().size(), 25u);
  EXPECT_TRUE(first.find("tracking")->is_null());
  EXPECT_EQ(wire::write_value(*first.find("positionen")->as_array()[0].find("verkaufspreis_cents")), "null");

  // The answer is the bare array, without the `users` object around it that the service replies
  // with. The search ignores case: KRAUSE finds m.krause.
  EXPECT_EQ(session.call("bestellungen_ad_users", R"({"q":"KRAUSE"})"),
            result(R"([{"sam_account":"m.krause","display_name":"Markus Krause",)"
                   R"("email":"markus.krause@veltrano.example","department":"IT"}])"));
  // No match is an empty array, not a rejection.
  EXPECT_EQ(session.call("bestellungen_ad_users", R"({"q":"niemand"})"), result("[]"));

  // A refusal of the service is an answer like any other: the call resolves with it.
  EXPECT_EQ(session.call("bestellungen_status", R"({"id":1,"status":"offen"})"),
            result(R"({"ok":false,"error":"Unbekannter Status: offen","bestellung":null})"));

  // A whole order's way: create, status, tracking, submission, archive, audit trail.
  const auto created = session.call(
      "bestellungen_create",
      R"({"empfaengerName":"Markus Krause","lieferant":"Conrad","positionen":[{"artikel":"Headset","menge":2,"einkaufspreis":"59,90"}]})");
  // Every step below needs the new order's id, so going on without it would be pointless.
  ASSERT_TRUE(created.ok);
  // Has to stay in scope while `order` is used, since that pointer leads into it.
  const auto created_reply = parsed(created);
  const auto* order = created_reply.find("bestellung");
  ASSERT_NE(order, nullptr);
  EXPECT_TRUE(created_reply.find("error")->is_null());
  // Kept as text because it is spliced into the JSON of the calls that follow.
  const auto id = std::to_string(integer(order->find("id")));
  // Two pieces at 59,90 are 2 x 5990 = 11980 cents.
  EXPECT_EQ(integer(order->find("summe_einkauf_cents")), 11980);

  const auto status = parsed(session.call("bestellungen_status", R"({"id":)" + id + R"(,"status":"Bestellt"})"));
  EXPECT_EQ(status.find("bestellung")->find("status")->as_string(), "Bestellt");
  // The answer is not looked at here; the audit trail at the end shows that the change was made.
  // It comes before the refresh so that there is a tracking number to look up.
  session.call("bestellungen_field", R"({"id":)" + id + R"(,"field":"tracking","value":"1Z12345E0205271688"})");
  const auto refreshed = parsed(session.call("bestellungen_tracking_refresh", R"({"id":)" + id + "}"));
  EXPECT_EQ(refreshed.find("bestellung")->find("lieferstatus")->as_string(), "Unterwegs");
  // One selling price for the one position. It is a price per piece, so 68,89 for two gives 2 x
  // 6889 = 13778 cents.
  const auto sent = parsed(session.call("bestellungen_einsenden", R"({"id":)" + id + R"(,"verkaufspreise":["68,89"]})"));
  EXPECT_EQ(integer(sent.find("bestellung")->find("summe_verkauf_cents")), 13778);
  EXPECT_TRUE(sent.find("bestellung")->find("an_finance_gesendet_at")->is_string());
  session.call("bestellungen_archive", R"({"id":)" + id + R"(,"archiviert":true})");
  // The archived order has left the live list, which is back to the seeded three.
  EXPECT_EQ(ids_of(session.call("bestellungen_list", R"({"archiviert":false})")), (std::vector<std::int64_t>{3, 2, 1}));

  std::vector<std::string> actions;
  const auto audit = parsed(session.call("bestellungen_audit", R"({"id":)" + id + "}"));
  for (const auto& entry : audit.as_array()) {
    EXPECT_EQ(entry.as_object().size(), 4u);
    actions.push_back(entry.find("action")->as_string());
  }
  // Oldest entry first, one for each of the six changing calls above. The list calls leave no
  // entry, and the text for a changed field carries the field's name.
  EXPECT_EQ(actions, (std::vector<std::string>{"angelegt", "status", "tracking geändert", "Sendungsstatus",
                                               "eingesendet", "archiviert"}));
}

TEST(OrderCommands, ServiceRefusalsResolveAndUnreadableRepliesReject) {
  SignedInHeadless session;
  auto& service = session.accounting();
  // A fault with "times":1 is used up by one request to its path, so the later calls get normal
  // replies again.
  service.fault(R"({"path":"/api/modules/bestellungen/archive","refuse":"Archiv gesperrt","times":1})");
  EXPECT_EQ(session.call("bestellungen_archive", R"({"id":1,"archiviert":true})"),
            result(R"({"ok":false,"error":"Archiv gesperrt","bestellung":null})"));
  // A refusal without a text resolves too, with `error` null.
  service.fault(R"({"path":"/api/modules/bestellungen/status","refuse":null,"times":1})");
  EXPECT_EQ(session.call("bestellungen_status", R"({"id":1,"status":"Bestellt"})"),
            result(R"({"ok":false,"error":null,"bestellung":null})"));

  // A reply without "ok" does not read: the call is rejected and the server key is fetched anew
  // for the next call.
  service.clear_log();
  service.fault(R"({"path":"/api/modules/bestellungen/field","omit_ok":true,"times":1})");
  const auto unread = session.call("bestellungen_field", R"({"id":1,"field":"lieferanten_nr","value":"K-1"})");
  // Unlike the refusals above, this is a rejection: `ok` is the one member that this reply cannot
  // do without.
  EXPECT_FALSE(unread.ok);
  // The answer is a JSON string, hence the leading quote. Only the beginning is compared, which
  // leaves the exact position in the reply open.
  EXPECT_TRUE(unread.json.starts_with(R"("Unerwartete Antwort von Miravex: JSON parse: missing field `ok` at line 1)"))
      << unread.json;
  EXPECT_EQ(session.call("bestellungen_list", R"({"archiviert":true})").ok, true);
  // The log was cleared before the unreadable reply, so the count spans that call and the list
  // call after it: one fetch for both.
  EXPECT_EQ(count_requests(service.log(), "GET", "/api/crypto/server-pubkey"), 1);

  // The order was not changed by the refused calls.
  const auto order = parsed(session.call("bestellungen_list", R"({"archiviert":false})")).as_array().back();
  // Order 1 is the last of the live list. The refused status call asked for Bestellt and the
  // refused archive call for true, so both old values must still stand.
  EXPECT_EQ(order.find("status")->as_string(), "Offen");
  EXPECT_FALSE(order.find("archiviert")->as_bool());

  // A list reply without its list does not read either.
  service.fault(R"({"path":"/api/modules/bestellungen/list","omit_ok":true,"times":1})");
  // The same fault switch takes `bestellungen` out of a list reply, as the error text shows.
  const auto no_list = session.call("bestellungen_list", R"({"archiviert":false})");
  EXPECT_TRUE(no_list.json.starts_with(R"("Unerwartete Antwort von Miravex: JSON parse: missing field `bestellungen`)"))
      << no_list.json;
}

}  // namespace
}  // namespace quorvel::orders
