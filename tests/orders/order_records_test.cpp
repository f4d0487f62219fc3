// The order record with its lines, and the order service's replies that carry it.
#include <gtest/gtest.h>

#include "case_name.hpp"
#include "read_helpers.hpp"
#include "orders/order_replies.hpp"

namespace quorvel::orders {
namespace {

using wire::read_json;
using wire::testing::outcome;
using wire::write_json;

// An order with every required member and nothing else; `extra` is spliced in before the last one.
std::string order(std::string_view extra = "") {
  // `extra` must end with a comma and must not repeat a member already given here, or the reader
  // stops at a duplicate field before it gets to the case being tested.
  std::string out = R"({"id":7,"bestellnummer":"B-7","ersteller_email":"e@x","ersteller_name":"E",)"
                    R"("empfaenger_name":"R","lieferant":"L","status":"neu","created_at":"c","updated_at":"u",)"
                    R"("summe_einkauf_cents":-500,)";
  out += extra;
  out += R"("summe_verkauf_cents":0})";
  return out;
}

// What order() reads to and is written back as: absent optional members become null, absent flags
// false and absent lists [], in the sequence of the 25 declared members. The negative sum shows
// that amounts are not limited to zero and above.
const std::string kOrderWritten =
    R"({"id":7,"bestellnummer":"B-7","ersteller_email":"e@x","ersteller_name":"E","empfaenger_sam":null,)"
    R"("empfaenger_name":"R","empfaenger_kontierung":null,"lieferant":"L","lieferanten_nr":null,"tracking":null,)"
    R"("tracking_carrier":null,"tracking_url":null,"tracking_live":false,"status":"neu","lieferstatus":null,)"
    R"("an_finance_gesendet_at":null,"dokumente_vorhanden":false,"archiviert":false,"archiviert_at":null,)"
    R"("created_at":"c","updated_at":"u","positionen":[],"summe_einkauf_cents":-500,"summe_verkauf_cents":0,)"
    R"("kontierungen":[]})";

// The order's array form with its first n elements.
std::string order_array(int n) {
  // The same values as order(), by position, so that both forms are expected to give
  // kOrderWritten. n must lie between 0 and 25, because the loop indexes this table without a
  // check.
  static const char* const kElements[] = {
      "7", R"("B-7")", R"("e@x")", R"("E")", "null", R"("R")", "null", R"("L")", "null", "null", "null", "null",
      "false", R"("neu")", "null", "null", "false", "false", "null", R"("c")", R"("u")", "[]", "-500", "0", "[]"};
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    // No comma before the first element, so n = 0 gives "[]".
    if (i > 0) out += ",";
    out += kElements[i];
  }
  return out + "]";
}

TEST(BestellungDto, FillsDefaultsAndWritesEveryMemberInOrder) {
  EXPECT_EQ(outcome<BestellungDto>(order()), "ok: " + kOrderWritten);
  // For an optional member an explicit null means the same as leaving it out.
  EXPECT_EQ(outcome<BestellungDto>(order(R"("tracking":null,)")), "ok: " + kOrderWritten);
  EXPECT_EQ(outcome<BestellungDto>(order_array(25)), "ok: " + kOrderWritten);
  // The last element, `kontierungen`, has a default, so an array that ends just before it still
  // reads.
  EXPECT_EQ(outcome<BestellungDto>(order_array(24)), "ok: " + kOrderWritten);
}

// Puts the members in backwards, with every optional one filled, to tell the written sequence
// apart from the one read.
TEST(BestellungDto, WritesMembersInDeclarationOrderWhateverOrderTheyCameIn) {
  // Unknown members stand at three levels: "x" in a kontierung, "extra" in a position and "zz" in
  // the order, and each is skipped with its whole value. The first position is an array and the
  // second an object, so one list may mix both forms.
  const std::string shuffled =
      R"({"kontierungen":[{"x":1,"location":"l","department":"d","produktgruppe":"p","hc_prozent":"50",)"
      R"("anteil_einkauf_cents":1,"anteil_verkauf_cents":2}],"summe_verkauf_cents":0,"summe_einkauf_cents":-500,)"
      R"("positionen":[[1,"A",2,300,null,600],{"zeilensumme_einkauf_cents":5,"id":2,"artikel":"B","menge":1,)"
      R"("einkaufspreis_cents":5,"verkaufspreis_cents":9,"extra":[{}]}],"updated_at":"u","created_at":"c",)"
      R"("archiviert_at":"a","archiviert":true,"dokumente_vorhanden":true,"an_finance_gesendet_at":"f",)"
      R"("lieferstatus":"ls","status":"neu","tracking_live":true,"tracking_url":"tu","tracking_carrier":"tc",)"
      R"("tracking":"t","lieferanten_nr":"ln","lieferant":"L","empfaenger_kontierung":"ek","empfaenger_name":"R",)"
      R"("empfaenger_sam":"es","ersteller_name":"E","ersteller_email":"e@x","bestellnummer":"B-7","id":7,"zz":0})";
  // Sums are taken over as they came and not worked out again: the lines add up to 600 + 5, yet
  // `summe_einkauf_cents` stays -500.
  EXPECT_EQ(outcome<BestellungDto>(shuffled),
            R"(ok: {"id":7,"bestellnummer":"B-7","ersteller_email":"e@x","ersteller_name":"E","empfaenger_sam":"es",)"
            R"("empfaenger_name":"R","empfaenger_kontierung":"ek","lieferant":"L","lieferanten_nr":"ln","tracking":"t",)"
            R"("tracking_carrier":"tc","tracking_url":"tu","tracking_live":true,"status":"neu","lieferstatus":"ls",)"
            R"("an_finance_gesendet_at":"f","dokumente_vorhanden":true,"archiviert":true,"archiviert_at":"a",)"
            R"("created_at":"c","updated_at":"u","positionen":[{"id":1,"artikel":"A","menge":2,)"
            R"("einkaufspreis_cents":300,"verkaufspreis_cents":null,"zeilensumme_einkauf_cents":600},{"id":2,)"
            R"("artikel":"B","menge":1,"einkaufspreis_cents":5,"verkaufspreis_cents":9,"zeilensumme_einkauf_cents":5}],)"
            R"("summe_einkauf_cents":-500,"summe_verkauf_cents":0,"kontierungen":[{"location":"l","department":"d",)"
            R"("produktgruppe":"p","hc_prozent":"50","anteil_einkauf_cents":1,"anteil_verkauf_cents":2}]})");
}

// Shared by three suites. In the reply suites `error` also holds the expected success text, which
// starts with "ok: ".
struct Case {
  // Becomes the test's name through CaseName, so it has to be unique within its suite and made of
  // letters, digits and underscores.
  std::string_view name;
  // An owning string, since many rows join it together from order() or order_array().
  std::string document;
  std::string error;  // without its position
};

// Cuts at the last " at line ", so the same words quoted earlier in a message survive. Text
// without it, such as an "ok: " result, comes back unchanged.
std::string without_position(std::string text) {
  const auto at = text.rfind(" at line ");
  return at == std::string::npos ? text : text.substr(0, at);
}

// Has no state of its own; a separate class lets the suite carry its own name and rows.
class BestellungDtoFailure : public ::testing::TestWithParam<Case> {};

TEST_P(BestellungDtoFailure, NamesTheFault) {
  // outcome() gives one text for success and failure alike, so a document that reads by mistake
  // shows its written form in the mismatch.
  EXPECT_EQ(without_position(outcome<BestellungDto>(GetParam().document)), GetParam().error);
}

// In an array that is too short, the length named is the index of the first missing element that
// has no default. With 4 elements `empfaenger_sam` at index 4 is filled in and `empfaenger_name`
// at 5 is missing, hence 5; with 19, `created_at` at index 19 is missing itself, hence 19; with
// 21, `positionen` is filled in and the sum at 22 is missing. A default helps only an absent
// member: null for `archiviert` or `positionen` is a type error.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestellungDtoFailure,
    ::testing::Values(
        Case{"null_archiviert", order(R"("archiviert":null,)"), "invalid type: null, expected a boolean"},
        Case{"null_positionen", order(R"("positionen":null,)"), "invalid type: null, expected a sequence"},
        Case{"missing_bestellnummer", R"({"id":1,"ersteller_email":"e"})", "missing field `bestellnummer`"},
        Case{"repeated_lieferstatus", order(R"("lieferstatus":null,"lieferstatus":"x",)"),
             "duplicate field `lieferstatus`"},
        Case{"array_of_12", order_array(12), "invalid length 13, expected struct BestellungDto with 25 elements"},
        Case{"array_of_4", order_array(4), "invalid length 5, expected struct BestellungDto with 25 elements"},
        Case{"array_of_19", order_array(19), "invalid length 19, expected struct BestellungDto with 25 elements"},
        Case{"array_of_21", order_array(21), "invalid length 22, expected struct BestellungDto with 25 elements"},
        Case{"array_of_26", order_array(25).insert(order_array(25).size() - 1, ",1"), "trailing characters"},
        Case{"position_array_of_4", order(R"("positionen":[[1,"A",2,300]],)"),
             "invalid length 5, expected struct PositionDto with 6 elements"},
        Case{"position_array_of_5", order(R"("positionen":[[1,"A",2,300,null]],)"),
             "invalid length 5, expected struct PositionDto with 6 elements"},
        Case{"kontierung_array_of_5", order(R"("kontierungen":[["l","d","p","50",1]],)"),
             "invalid length 5, expected struct KontierungDto with 6 elements"},
        Case{"number_hc_prozent",
             order(R"("kontierungen":[{"location":"l","department":"d","produktgruppe":"p","hc_prozent":50}],)"),
             "invalid type: integer `50`, expected a string"},
        Case{"kontierung_without_anteil_verkauf_cents",
             order(R"("kontierungen":[{"location":"l","department":"d","produktgruppe":"p","hc_prozent":"50",)"
                   R"("anteil_einkauf_cents":1}],)"),
             "missing field `anteil_verkauf_cents`"},
        Case{"string_position", order(R"("positionen":["x"],)"),
             R"(invalid type: string "x", expected struct PositionDto)"},
        Case{"id_beyond_i64", R"({"id":9223372036854775808})",
             "invalid value: integer `9223372036854775808`, expected i64"},
        Case{"fractional_id", R"({"id":12.0})", "invalid type: floating point `12.0`, expected i64"},
        Case{"number_document", "5", "invalid type: integer `5`, expected struct BestellungDto"}),
    quorvel::testing::CaseName());

// The selling price is the one member of a position that may be absent; it reads as an empty
// optional, not as 0.
TEST(BestellungDto, PositionReadsWithoutItsSellingPrice) {
  auto r = read_json<BestellungDto>(
      order(R"("positionen":[{"id":1,"artikel":"A","menge":2,"einkaufspreis_cents":3,"zeilensumme_einkauf_cents":6}],)"));
  // An ASSERT, because the lines below reach into the result, which holds no order after a
  // failure.
  ASSERT_TRUE(r) << r.error();
  // Guards the access to positionen[0].
  ASSERT_EQ(r->positionen.size(), 1u);
  EXPECT_FALSE(r->positionen[0].verkaufspreis_cents.has_value());
  // The order's own sum is kept, although its single line says 6.
  EXPECT_EQ(r->summe_einkauf_cents, -500);
}

class MutRespReply : public ::testing::TestWithParam<Case> {};

TEST_P(MutRespReply, ReadsOrNamesTheFault) {
  // One comparison serves both kinds of row: "reads_" rows expect the reply written back,
  // "refuses_" rows the error without its position.
  EXPECT_EQ(without_position(outcome<MutResp>(GetParam().document)), GetParam().error);
}

// Only `ok` is required. An array may stop after it and the other two become null, while a fourth
// element is trailing characters. A repeated member is refused even when both values agree, and an
// order that does not read takes the whole reply down with it. Nothing may follow the document,
// not even a second complete one.
INSTANTIATE_TEST_SUITE_P(
    Cases, MutRespReply,
    ::testing::Values(
        Case{"reads_ok_alone", R"({"ok":true})", R"(ok: {"ok":true,"error":null,"bestellung":null})"},
        Case{"reads_error", R"({"ok":false,"error":"x","bestellung":null})",
             R"(ok: {"ok":false,"error":"x","bestellung":null})"},
        Case{"reads_past_unknown_member", R"({"ok":true,"extra":{"a":[1,2]}})",
             R"(ok: {"ok":true,"error":null,"bestellung":null})"},
        Case{"reads_array_of_1", "[false]", R"(ok: {"ok":false,"error":null,"bestellung":null})"},
        Case{"reads_array_of_2", R"([false,"x"])", R"(ok: {"ok":false,"error":"x","bestellung":null})"},
        Case{"reads_full_array", "[true,null,null]", R"(ok: {"ok":true,"error":null,"bestellung":null})"},
        Case{"reads_order", R"({"ok":true,"bestellung":)" + order() + "}",
             R"(ok: {"ok":true,"error":null,"bestellung":)" + kOrderWritten + "}"},
        Case{"reads_order_in_array", "[true,null," + order_array(24) + "]",
             R"(ok: {"ok":true,"error":null,"bestellung":)" + kOrderWritten + "}"},
        Case{"refuses_empty_array", "[]", "invalid length 0, expected struct MutResp with 3 elements"},
        Case{"refuses_array_of_4", "[true,null,null,1]", "trailing characters"},
        Case{"refuses_missing_ok", R"({"error":"x"})", "missing field `ok`"},
        Case{"refuses_number_ok", R"({"ok":1})", "invalid type: integer `1`, expected a boolean"},
        Case{"refuses_repeated_error", R"({"ok":true,"error":null,"error":"x"})", "duplicate field `error`"},
        Case{"refuses_repeated_ok", R"({"ok":true,"ok":true})", "duplicate field `ok`"},
        Case{"refuses_incomplete_order", R"({"ok":true,"bestellung":{"id":1}})", "missing field `bestellnummer`"},
        Case{"refuses_second_document", R"({"ok":true} {})", "trailing characters"}),
    quorvel::testing::CaseName());

class ListReplies : public ::testing::TestWithParam<Case> {};

TEST_P(ListReplies, ReadTheirOneListOrFailWhole) {
  // The row does not say which reply it is for; the type is picked from words in the document
  // itself.
  const auto& d = GetParam().document;
  std::string got;
  // The word counts wherever it stands. The row for a missing order list depends on this:
  // {"x":"bestellungen"} has it only as a value and still has to be read as ListResp.
  if (d.find("bestellungen") != std::string::npos || d.rfind("[[", 0) == 0) {
    auto r = read_json<ListResp>(d);
    // Writes the list alone, so the rows expect a bare array without the member name around it.
    got = r ? "ok: " + write_json(r->bestellungen) : without_position(r.error());
  } else if (d.find("eintraege") != std::string::npos) {
    auto r = read_json<AuditResp>(d);
    got = r ? "ok: " + write_json(r->eintraege) : without_position(r.error());
  } else {
    // Takes whatever the first two tests did not match, so a row about users must not contain
    // either of the other words.
    auto r = read_json<AdUsersResp>(d);
    got = r ? "ok: " + write_json(r->users) : without_position(r.error());
  }
  EXPECT_EQ(got, GetParam().error);
}

// Elements may be objects or arrays here too, and one bad element fails the list: a complete first
// order or user does not save an incomplete second one. Null is not taken for an empty list. Users
// have no defaults, so an array of two stops at index 2 with "invalid length 2".
INSTANTIATE_TEST_SUITE_P(
    Cases, ListReplies,
    ::testing::Values(
        Case{"reads_no_orders", R"({"bestellungen":[]})", "ok: []"},
        Case{"reads_two_orders", R"({"bestellungen":[)" + order() + "," + order() + "]}",
             "ok: [" + kOrderWritten + "," + kOrderWritten + "]"},
        Case{"refuses_incomplete_second_order", R"({"bestellungen":[)" + order() + R"(,{"id":2}]})",
             "missing field `bestellnummer`"},
        Case{"refuses_null_order_list", R"({"bestellungen":null})", "invalid type: null, expected a sequence"},
        Case{"refuses_missing_order_list", R"({"x":"bestellungen"})", "missing field `bestellungen`"},
        Case{"reads_audit_entry_array", R"({"eintraege":[["a","b","c","d"]]})",
             R"(ok: [{"actor":"a","action":"b","details":"c","created_at":"d"}])"},
        Case{"refuses_audit_entry_without_created_at", R"({"eintraege":[{"actor":"a","action":"b","details":"c"}]})",
             "missing field `created_at`"},
        Case{"refuses_short_user_array", R"({"users":[["a","b"]]})",
             "invalid length 2, expected struct AdUserDto with 4 elements"},
        Case{"refuses_user_without_department",
             R"({"users":[{"sam_account":"s","display_name":"d","email":"e","department":"x"},)"
             R"({"sam_account":"s","display_name":"d","email":"e"}]})",
             "missing field `department`"},
        Case{"reads_user_past_unknown_member",
             R"({"users":[{"department":"x","email":"e","display_name":"d","sam_account":"s","id":1}]})",
             R"(ok: [{"sam_account":"s","display_name":"d","email":"e","department":"x"}])"},
        Case{"refuses_trailing_characters", R"({"users":[]} x)", "trailing characters"}),
    quorvel::testing::CaseName());

TEST(ListResp, ArrayFormHoldsExactlyItsList) {
  // The list has no default, so an empty outer array lacks its element 0.
  EXPECT_EQ(without_position(outcome<ListResp>("[]")), "invalid length 0, expected struct ListResp with 1 element");
  // The outer brackets are the reply and the inner ones its empty list.
  EXPECT_EQ(outcome<ListResp>("[[]]"), R"(ok: {"bestellungen":[]})");
  // A second list is refused after the first has been read.
  EXPECT_EQ(without_position(outcome<ListResp>("[[],[]]")), "trailing characters");
}

// An error deep inside a line, five levels down, still ends the whole reply.
TEST(ListResp, OneBadLineFailsTheWholeList) {
  // The [] stands at index 4, the optional selling price, which takes null or an integer. The
  // error therefore names i64 and not the position or the list around it.
  std::string deep = "{\"bestellungen\":[" + order(R"("positionen":[[1,"A",2,3,[],6]],)") + "]}";
  // No partial list comes back, although the order is otherwise complete.
  EXPECT_EQ(without_position(outcome<ListResp>(deep)), "invalid type: sequence, expected i64");
}

}  // namespace
}  // namespace quorvel::orders
