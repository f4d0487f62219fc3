// The order record with its lines, and the order service's replies that carry it.
#include <gtest/gtest.h>

#include "read_helpers.hpp"
#include "orders/order_replies.hpp"

namespace quorvel::orders {
namespace {

using wire::read_json;
using wire::testing::outcome;
using wire::write_json;

// An order with every required member and nothing else; `extra` is spliced in before the last one.
std::string order(std::string_view extra = "") {
  std::string out = R"({"id":7,"bestellnummer":"B-7","ersteller_email":"e@x","ersteller_name":"E",)"
                    R"("empfaenger_name":"R","lieferant":"L","status":"neu","created_at":"c","updated_at":"u",)"
                    R"("summe_einkauf_cents":-500,)";
  out += extra;
  out += R"("summe_verkauf_cents":0})";
  return out;
}

const std::string kOrderWritten =
    R"({"id":7,"bestellnummer":"B-7","ersteller_email":"e@x","ersteller_name":"E","empfaenger_sam":null,)"
    R"("empfaenger_name":"R","empfaenger_kontierung":null,"lieferant":"L","lieferanten_nr":null,"tracking":null,)"
    R"("tracking_carrier":null,"tracking_url":null,"tracking_live":false,"status":"neu","lieferstatus":null,)"
    R"("an_finance_gesendet_at":null,"dokumente_vorhanden":false,"archiviert":false,"archiviert_at":null,)"
    R"("created_at":"c","updated_at":"u","positionen":[],"summe_einkauf_cents":-500,"summe_verkauf_cents":0,)"
    R"("kontierungen":[]})";

// The order's array form with its first n elements.
std::string order_array(int n) {
  static const char* const kElements[] = {
      "7", R"("B-7")", R"("e@x")", R"("E")", "null", R"("R")", "null", R"("L")", "null", "null", "null", "null",
      "false", R"("neu")", "null", "null", "false", "false", "null", R"("c")", R"("u")", "[]", "-500", "0", "[]"};
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ",";
    out += kElements[i];
  }
  return out + "]";
}

TEST(BestellungDto, FillsDefaultsAndWritesEveryMemberInOrder) {
  EXPECT_EQ(outcome<BestellungDto>(order()), "ok: " + kOrderWritten);
  EXPECT_EQ(outcome<BestellungDto>(order(R"("tracking":null,)")), "ok: " + kOrderWritten);
  EXPECT_EQ(outcome<BestellungDto>(order_array(25)), "ok: " + kOrderWritten);
  EXPECT_EQ(outcome<BestellungDto>(order_array(24)), "ok: " + kOrderWritten);
}

TEST(BestellungDto, WritesMembersInDeclarationOrderWhateverOrderTheyCameIn) {
  const std::string shuffled =
      R"({"kontierungen":[{"x":1,"location":"l","department":"d","produktgruppe":"p","hc_prozent":"50",)"
      R"("anteil_einkauf_cents":1,"anteil_verkauf_cents":2}],"summe_verkauf_cents":0,"summe_einkauf_cents":-500,)"
      R"("positionen":[[1,"A",2,300,null,600],{"zeilensumme_einkauf_cents":5,"id":2,"artikel":"B","menge":1,)"
      R"("einkaufspreis_cents":5,"verkaufspreis_cents":9,"extra":[{}]}],"updated_at":"u","created_at":"c",)"
      R"("archiviert_at":"a","archiviert":true,"dokumente_vorhanden":true,"an_finance_gesendet_at":"f",)"
      R"("lieferstatus":"ls","status":"neu","tracking_live":true,"tracking_url":"tu","tracking_carrier":"tc",)"
      R"("tracking":"t","lieferanten_nr":"ln","lieferant":"L","empfaenger_kontierung":"ek","empfaenger_name":"R",)"
      R"("empfaenger_sam":"es","ersteller_name":"E","ersteller_email":"e@x","bestellnummer":"B-7","id":7,"zz":0})";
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

struct Case {
  std::string document;
  std::string error;  // without its position
};

std::string without_position(std::string text) {
  const auto at = text.rfind(" at line ");
  return at == std::string::npos ? text : text.substr(0, at);
}

class BestellungDtoFailure : public ::testing::TestWithParam<Case> {};

TEST_P(BestellungDtoFailure, NamesTheFault) {
  EXPECT_EQ(without_position(outcome<BestellungDto>(GetParam().document)), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestellungDtoFailure,
    ::testing::Values(
        Case{order(R"("archiviert":null,)"), "invalid type: null, expected a boolean"},
        Case{order(R"("positionen":null,)"), "invalid type: null, expected a sequence"},
        Case{R"({"id":1,"ersteller_email":"e"})", "missing field `bestellnummer`"},
        Case{order(R"("lieferstatus":null,"lieferstatus":"x",)"), "duplicate field `lieferstatus`"},
        Case{order_array(12), "invalid length 13, expected struct BestellungDto with 25 elements"},
        Case{order_array(4), "invalid length 5, expected struct BestellungDto with 25 elements"},
        Case{order_array(19), "invalid length 19, expected struct BestellungDto with 25 elements"},
        Case{order_array(21), "invalid length 22, expected struct BestellungDto with 25 elements"},
        Case{order_array(25).insert(order_array(25).size() - 1, ",1"), "trailing characters"},
        Case{order(R"("positionen":[[1,"A",2,300]],)"),
             "invalid length 5, expected struct PositionDto with 6 elements"},
        Case{order(R"("positionen":[[1,"A",2,300,null]],)"),
             "invalid length 5, expected struct PositionDto with 6 elements"},
        Case{order(R"("kontierungen":[["l","d","p","50",1]],)"),
             "invalid length 5, expected struct KontierungDto with 6 elements"},
        Case{order(R"("kontierungen":[{"location":"l","department":"d","produktgruppe":"p","hc_prozent":50}],)"),
             "invalid type: integer `50`, expected a string"},
        Case{order(R"("kontierungen":[{"location":"l","department":"d","produktgruppe":"p","hc_prozent":"50",)"
                   R"("anteil_einkauf_cents":1}],)"),
             "missing field `anteil_verkauf_cents`"},
        Case{order(R"("positionen":["x"],)"), R"(invalid type: string "x", expected struct PositionDto)"},
        Case{R"({"id":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
        Case{R"({"id":12.0})", "invalid type: floating point `12.0`, expected i64"},
        Case{"5", "invalid type: integer `5`, expected struct BestellungDto"}));

TEST(BestellungDto, PositionReadsWithoutItsSellingPrice) {
  auto r = read_json<BestellungDto>(
      order(R"("positionen":[{"id":1,"artikel":"A","menge":2,"einkaufspreis_cents":3,"zeilensumme_einkauf_cents":6}],)"));
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->positionen.size(), 1u);
  EXPECT_FALSE(r->positionen[0].verkaufspreis_cents.has_value());
  EXPECT_EQ(r->summe_einkauf_cents, -500);
}

class MutRespReply : public ::testing::TestWithParam<Case> {};

TEST_P(MutRespReply, ReadsOrNamesTheFault) {
  EXPECT_EQ(without_position(outcome<MutResp>(GetParam().document)), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MutRespReply,
    ::testing::Values(
        Case{R"({"ok":true})", R"(ok: {"ok":true,"error":null,"bestellung":null})"},
        Case{R"({"ok":false,"error":"x","bestellung":null})", R"(ok: {"ok":false,"error":"x","bestellung":null})"},
        Case{R"({"ok":true,"extra":{"a":[1,2]}})", R"(ok: {"ok":true,"error":null,"bestellung":null})"},
        Case{"[false]", R"(ok: {"ok":false,"error":null,"bestellung":null})"},
        Case{R"([false,"x"])", R"(ok: {"ok":false,"error":"x","bestellung":null})"},
        Case{"[true,null,null]", R"(ok: {"ok":true,"error":null,"bestellung":null})"},
        Case{R"({"ok":true,"bestellung":)" + order() + "}",
             R"(ok: {"ok":true,"error":null,"bestellung":)" + kOrderWritten + "}"},
        Case{"[true,null," + order_array(24) + "]", R"(ok: {"ok":true,"error":null,"bestellung":)" + kOrderWritten + "}"},
        Case{"[]", "invalid length 0, expected struct MutResp with 3 elements"},
        Case{"[true,null,null,1]", "trailing characters"},
        Case{R"({"error":"x"})", "missing field `ok`"},
        Case{R"({"ok":1})", "invalid type: integer `1`, expected a boolean"},
        Case{R"({"ok":true,"error":null,"error":"x"})", "duplicate field `error`"},
        Case{R"({"ok":true,"ok":true})", "duplicate field `ok`"},
        Case{R"({"ok":true,"bestellung":{"id":1}})", "missing field `bestellnummer`"},
        Case{R"({"ok":true} {})", "trailing characters"}));

class ListReplies : public ::testing::TestWithParam<Case> {};

TEST_P(ListReplies, ReadTheirOneListOrFailWhole) {
  const auto& d = GetParam().document;
  std::string got;
  if (d.find("bestellungen") != std::string::npos || d.rfind("[[", 0) == 0) {
    auto r = read_json<ListResp>(d);
    got = r ? "ok: " + write_json(r->bestellungen) : without_position(r.error());
  } else if (d.find("eintraege") != std::string::npos) {
    auto r = read_json<AuditResp>(d);
    got = r ? "ok: " + write_json(r->eintraege) : without_position(r.error());
  } else {
    auto r = read_json<AdUsersResp>(d);
    got = r ? "ok: " + write_json(r->users) : without_position(r.error());
  }
  EXPECT_EQ(got, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListReplies,
    ::testing::Values(
        Case{R"({"bestellungen":[]})", "ok: []"},
        Case{R"({"bestellungen":[)" + order() + "," + order() + "]}", "ok: [" + kOrderWritten + "," + kOrderWritten + "]"},
        Case{R"({"bestellungen":[)" + order() + R"(,{"id":2}]})", "missing field `bestellnummer`"},
        Case{R"({"bestellungen":null})", "invalid type: null, expected a sequence"},
        Case{R"({"x":"bestellungen"})", "missing field `bestellungen`"},
        Case{R"({"eintraege":[["a","b","c","d"]]})",
             R"(ok: [{"actor":"a","action":"b","details":"c","created_at":"d"}])"},
        Case{R"({"eintraege":[{"actor":"a","action":"b","details":"c"}]})", "missing field `created_at`"},
        Case{R"({"users":[["a","b"]]})", "invalid length 2, expected struct AdUserDto with 4 elements"},
        Case{R"({"users":[{"sam_account":"s","display_name":"d","email":"e","department":"x"},)"
             R"({"sam_account":"s","display_name":"d","email":"e"}]})",
             "missing field `department`"},
        Case{R"({"users":[{"department":"x","email":"e","display_name":"d","sam_account":"s","id":1}]})",
             R"(ok: [{"sam_account":"s","display_name":"d","email":"e","department":"x"}])"},
        Case{R"({"users":[]} x)", "trailing characters"}));

TEST(ListResp, ArrayFormHoldsExactlyItsList) {
  EXPECT_EQ(without_position(outcome<ListResp>("[]")), "invalid length 0, expected struct ListResp with 1 element");
  EXPECT_EQ(outcome<ListResp>("[[]]"), R"(ok: {"bestellungen":[]})");
  EXPECT_EQ(without_position(outcome<ListResp>("[[],[]]")), "trailing characters");
}

// An error deep inside a line, five levels down, still ends the whole reply.
TEST(ListResp, OneBadLineFailsTheWholeList) {
  std::string deep = "{\"bestellungen\":[" + order(R"("positionen":[[1,"A",2,3,[],6]],)") + "]}";
  EXPECT_EQ(without_position(outcome<ListResp>(deep)), "invalid type: sequence, expected i64");
}

}  // namespace
}  // namespace quorvel::orders
