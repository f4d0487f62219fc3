// The expense records: the request bodies byte for byte, the replies with their receipts and
// bookings, and the upload's reply.
#include <gtest/gtest.h>

#include "case_name.hpp"
#include "expenses/records.hpp"
#include "read_helpers.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::expenses {
namespace {

using wire::read_json;
using wire::write_json;
using wire::testing::outcome;

struct Case {
  std::string_view name;
  std::string document;
  std::string expected;  // "ok: " and the written record, or the error without its position
};

std::string without_position(std::string text) {
  const auto at = text.rfind(" at line ");
  return at == std::string::npos ? text : text.substr(0, at);
}

const std::string kKontierung =
    R"({"belegdatum":"2024-03-01","lieferant":"L","bezeichnung":"B","betrag_brutto":12.5,"sonstiges":0.0})";
const std::string kBeleg = R"({"id":3,"beleg_ref":"R","filename":"f.pdf","content_type":"application/pdf",)"
                           R"("kontierung":)" + kKontierung + R"(,"kontiert":true})";

TEST(ExpenseRequests, AreWrittenByteForByte) {
  const Kontierung booking{"2024-03-01", "Bahn", "Fahrt \"Köln\"", 12.0, 0.5};
  EXPECT_EQ(write_json(MonatReq{2024, "03"}), R"({"jahr":2024,"monat":"03"})");
  EXPECT_EQ(write_json(KopfReq{4294967295u, "12", "", "Lead"}),
            R"({"jahr":4294967295,"monat":"12","abteilung":"","position":"Lead"})");
  EXPECT_EQ(write_json(KontierungReq{18446744073709551615u, booking}),
            R"({"beleg_id":18446744073709551615,"kontierung":{"belegdatum":"2024-03-01","lieferant":"Bahn",)"
            R"("bezeichnung":"Fahrt \"Köln\"","betrag_brutto":12.0,"sonstiges":0.5}})");
}

class OpenRespReply : public ::testing::TestWithParam<Case> {};
TEST_P(OpenRespReply, Reads) { EXPECT_EQ(without_position(outcome<OpenResp>(GetParam().document)), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenRespReply,
    ::testing::Values(
        Case{"reads_object",
             R"({"locked":false,"belege":[],"summe_euro":100,"empfaenger":"E","abteilung":"A","position":"P"})",
             R"(ok: {"draft_id":null,"locked":false,"auslagen_nummer":null,"belege":[],"summe_euro":100.0,)"
             R"("empfaenger":"E","abteilung":"A","position":"P"})"},
        Case{"reads_array_with_receipt_object", R"([null,true,null,[)" + kBeleg + R"(],0.1,"E","A","P"])",
             R"(ok: {"draft_id":null,"locked":true,"auslagen_nummer":null,"belege":[)" + kBeleg +
                 R"(],"summe_euro":0.1,"empfaenger":"E","abteilung":"A","position":"P"})"},
        Case{
            "reads_receipt_as_arrays",
            R"([5,true,"N-1",[[3,"R","f.pdf","application/pdf",["2024-03-01","L","B",12.5,0],true]],1e21,"E","A","P"])",
            R"(ok: {"draft_id":5,"locked":true,"auslagen_nummer":"N-1","belege":[)" + kBeleg +
                R"(],"summe_euro":1e+21,"empfaenger":"E","abteilung":"A","position":"P"})"},
        Case{"refuses_missing_locked", R"({"belege":[],"summe_euro":1,"empfaenger":"E","abteilung":"A"})",
             "missing field `locked`"},
        Case{"refuses_array_of_7", R"([null,true,null,[],1,"E","A"])",
             "invalid length 7, expected struct OpenResp with 8 elements"},
        Case{"refuses_empty_array", "[]", "invalid length 0, expected struct OpenResp with 8 elements"},
        Case{"refuses_repeated_locked", R"({"locked":true,"locked":true})", "duplicate field `locked`"},
        Case{"refuses_repeated_draft_id", R"({"draft_id":null,"draft_id":1})", "duplicate field `draft_id`"},
        Case{"refuses_negative_draft_id", R"({"draft_id":-1})", "invalid value: integer `-1`, expected u64"},
        Case{"refuses_sum_out_of_range", R"({"summe_euro":1e400})", "number out of range"},
        Case{"refuses_booking_without_sonstiges",
             R"({"belege":[{"id":1,"beleg_ref":"R","filename":"f","content_type":"c","kontierung":)"
             R"({"belegdatum":"d","lieferant":"l","bezeichnung":"b","betrag_brutto":1},"kontiert":true}]})",
             "missing field `sonstiges`"},
        Case{"refuses_number_kontiert", R"({"belege":[{"id":1,"kontiert":1}]})",
             "invalid type: integer `1`, expected a boolean"},
        Case{"refuses_fractional_receipt_id", R"({"belege":[{"id":1.5}]})",
             "invalid type: floating point `1.5`, expected u64"},
        Case{"refuses_booking_array_of_4", R"({"belege":[[1,"R","f","c",["d","l","b",1]]]})",
             "invalid length 4, expected struct Kontierung with 5 elements"}),
    quorvel::testing::CaseName());

class HistRespReply : public ::testing::TestWithParam<Case> {};
TEST_P(HistRespReply, Reads) {
  auto r = read_json<HistResp>(GetParam().document);
  EXPECT_EQ(r ? "ok: " + write_json(r->entries) : without_position(r.error()), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, HistRespReply,
    ::testing::Values(
        Case{"reads_no_entries", R"({"entries":[]})", "ok: []"},
        Case{"reads_entry_object",
             R"({"entries":[{"updated_at":"u","summe_euro":12,"beleg_count":2,"status":"offen","monat":"03",)"
             R"("jahr":4294967295,"x":{}}]})",
             R"(ok: [{"jahr":4294967295,"monat":"03","status":"offen","auslagen_nummer":null,"beleg_count":2,)"
             R"("summe_euro":12.0,"updated_at":"u"}])"},
        Case{"reads_entry_array", R"({"entries":[[2024,"03","s","N",1,1.5,"u"]]})",
             R"(ok: [{"jahr":2024,"monat":"03","status":"s","auslagen_nummer":"N","beleg_count":1,)"
             R"("summe_euro":1.5,"updated_at":"u"}])"},
        Case{"refuses_year_beyond_u32", R"({"entries":[{"jahr":4294967296}]})",
             "invalid value: integer `4294967296`, expected u32"},
        Case{"refuses_entry_array_of_6", R"({"entries":[[2024,"03","s",null,1,1.5]]})",
             "invalid length 6, expected struct HistEntry with 7 elements"},
        Case{"refuses_entry_array_of_3", R"({"entries":[[2024,"03","s"]]})",
             "invalid length 3, expected struct HistEntry with 7 elements"},
        Case{"refuses_missing_entries", "{}", "missing field `entries`"},
        Case{"refuses_null_entries", R"({"entries":null})", "invalid type: null, expected a sequence"},
        Case{"refuses_empty_array", "[]", "invalid length 0, expected struct HistResp with 1 element"}),
    quorvel::testing::CaseName());

class SubmitRespReply : public ::testing::TestWithParam<Case> {};
TEST_P(SubmitRespReply, Reads) {
  EXPECT_EQ(without_position(outcome<SubmitResp>(GetParam().document)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitRespReply,
    ::testing::Values(
        Case{"reads_status_alone", R"({"status":"eingereicht"})",
             R"(ok: {"status":"eingereicht","auslagen_nummer":null,"empfaenger":null,"summe_euro":null,)"
             R"("beleg_count":null,"message":null,"offen":null})"},
        Case{"reads_array_of_1", R"(["s"])",
             R"(ok: {"status":"s","auslagen_nummer":null,"empfaenger":null,"summe_euro":null,)"
             R"("beleg_count":null,"message":null,"offen":null})"},
        Case{"reads_array_of_3", R"(["s","N","E"])",
             R"(ok: {"status":"s","auslagen_nummer":"N","empfaenger":"E","summe_euro":null,)"
             R"("beleg_count":null,"message":null,"offen":null})"},
        Case{"reads_full_array", R"(["s","N","E",7,3,"m",["a","b"]])",
             R"(ok: {"status":"s","auslagen_nummer":"N","empfaenger":"E","summe_euro":7.0,)"
             R"("beleg_count":3,"message":"m","offen":["a","b"]})"},
        Case{"refuses_empty_array", "[]", "invalid length 0, expected struct SubmitResp with 7 elements"},
        Case{"refuses_negative_beleg_count", R"({"status":"s","beleg_count":-1})",
             "invalid value: integer `-1`, expected usize"},
        Case{"refuses_fractional_beleg_count", R"({"status":"s","beleg_count":1.0})",
             "invalid type: floating point `1.0`, expected usize"},
        Case{"refuses_number_in_offen", R"({"status":"s","offen":[1]})",
             "invalid type: integer `1`, expected a string"},
        Case{"refuses_missing_status", R"({"message":"m"})", "missing field `status`"}),
    quorvel::testing::CaseName());

class UploadRespReply : public ::testing::TestWithParam<Case> {};
TEST_P(UploadRespReply, Reads) { EXPECT_EQ(outcome<UploadResp>(GetParam().document), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadRespReply,
    ::testing::Values(
        Case{"reads_object", R"({"beleg_id":17})", R"(ok: {"beleg_id":17})"},
        Case{"reads_array", "[17]", R"(ok: {"beleg_id":17})"},
        // An error object from the service is no upload of receipt 0.
        Case{"refuses_empty_object", "{}", "missing field `beleg_id` at line 1 column 2"},
        Case{"refuses_error_object", R"({"error":"kaputt"})", "missing field `beleg_id` at line 1 column 18"},
        Case{"refuses_empty_array", "[]",
             "invalid length 0, expected struct UploadResp with 1 element at line 1 column 2"},
        Case{"refuses_negative_id", R"({"beleg_id":-1})",
             "invalid value: integer `-1`, expected u64 at line 1 column 14"},
        Case{"refuses_fractional_id", R"({"beleg_id":17.0})",
             "invalid type: floating point `17.0`, expected u64 at line 1 column 16"},
        Case{"refuses_string_id", R"({"beleg_id":"17"})",
             R"(invalid type: string "17", expected u64 at line 1 column 16)"},
        Case{"refuses_null_id", R"({"beleg_id":null})", "invalid type: null, expected u64 at line 1 column 16"}),
    quorvel::testing::CaseName());

TEST(ExpenseAmounts, ReachThePageInTheFloatForm) {
  struct Amount {
    std::string_view sent;
    std::string_view received;
  };
  const Amount amounts[] = {{"12.5", "12.5"},   {"100", "100.0"},          {"0.1", "0.1"},
                            {"1e-7", "1e-7"},   {"1e21", "1e+21"},         {"1234567.891", "1234567.891"},
                            {"12.50", "12.5"},  {"-0.0", "-0.0"}};
  for (const auto& a : amounts) {
    auto r = read_json<SubmitResp>(R"({"status":"s","summe_euro":)" + std::string(a.sent) + "}");
    ASSERT_TRUE(r) << a.sent;
    const std::string written = write_json(*r);
    EXPECT_NE(written.find(R"("summe_euro":)" + std::string(a.received) + ","), std::string::npos) << written;
  }
}

// The booking of a receipt as the page sends it (auslagen_kontierung), object or array form.
TEST(ExpenseRecords, KontierungReadsAsAnArgument) {
  struct Booking {
    std::string_view document;
    std::string expected;
  };
  const Booking cases[] = {
      {R"({"belegdatum":"2024-01-02","lieferant":"L","bezeichnung":"B","betrag_brutto":12,"sonstiges":0.5})",
       R"(ok: {"belegdatum":"2024-01-02","lieferant":"L","bezeichnung":"B","betrag_brutto":12.0,"sonstiges":0.5})"},
      {R"(["d","l","b",1e2,-0])",
       R"(ok: {"belegdatum":"d","lieferant":"l","bezeichnung":"b","betrag_brutto":100.0,"sonstiges":-0.0})"},
      {R"({"belegdatum":"d","lieferant":"l","bezeichnung":"b","betrag_brutto":1})",
       "missing field `sonstiges`"},
      {R"({"sonstiges":"x","betrag_brutto":"y"})", R"(invalid type: string "y", expected f64)"},
      {R"(["d","l","b",1])", "invalid length 4, expected struct Kontierung with 5 elements"},
      {R"(["d","l","b",1,2,3])", "invalid length 6, expected fewer elements in array"},
      {R"("d")", R"(invalid type: string "d", expected struct Kontierung)"},
  };
  for (const auto& c : cases) {
    auto value = wire::parse_value(c.document);
    ASSERT_TRUE(value) << c.document;
    EXPECT_EQ(wire::testing::argument_outcome<Kontierung>(*value), c.expected) << c.document;
  }
}

}  // namespace
}  // namespace quorvel::expenses
