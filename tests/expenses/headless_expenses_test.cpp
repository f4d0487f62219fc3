// The nine expense commands end to end: every command as the page sends it, what reached the
// service read back from its log.

#include <string>
#include <vector>

#include "expenses_session.hpp"

namespace quorvel {
namespace {

using namespace expense_tests;

// Each row has to cause exactly one request below /api/auslagen/. Its plaintext is compared as
// text, so the order of members and the form of numbers count too.
TEST_F(ExpenseCommands, SealedRequestsCarryTheirBodiesAndAnswerTheirResults) {
  struct Case {
    std::string cmd, args, path, body;
    std::string answer_starts;  // the first characters of the answer's "ok" value
    // Left out, it is the empty text: find() then gives 0 and the check passes, so such a row pins
    // only the start of the answer.
    std::string answer_holds{};  // and a part of it further on
  };
  // Arguments are read and written anew, not passed through: "extra" is dropped and leaves {},
  // belegId becomes beleg_id, and 12 goes out as 12.0. The id 18446744073709551615 is 2^64 - 1,
  // the largest u64, and has to arrive digit for digit. The submit answer needs the delimiter j
  // because its text contains )" itself.
  const Case cases[] = {
      // Newest first: the months other tests of the suite submitted may come before the seeded one.
      {"auslagen_historie", R"({"extra":1})", "/api/auslagen/historie", "{}", R"([{"jahr":)",
       R"({"jahr":2026,"monat":"09","status":"entwurf","auslagen_nummer":null,"beleg_count":3,)"
       R"("summe_euro":335.4,"updated_at":)"},
      {"auslagen_open", R"({"jahr":2026,"monat":"09"})", "/api/auslagen/open", R"({"jahr":2026,"monat":"09"})",
       R"({"draft_id":512,"locked":false,"auslagen_nummer":null,"belege":[{"id":1020,"beleg_ref":"B-202609-001",)"
       R"("filename":"2026-09-03_deutsche-bahn.pdf","content_type":"application/pdf","kontierung":)"
       R"({"belegdatum":"2026-09-03","lieferant":"Deutsche Bahn","bezeichnung":"ICE Köln–Berlin, Projekt Netzumbau",)"
       R"("betrag_brutto":139.9,"sonstiges":0.0},"kontiert":true},)"},
      {"auslagen_kopf", R"({"jahr":2030,"monat":"01","abteilung":"","position":"Lead"})", "/api/auslagen/kopf",
       R"({"jahr":2030,"monat":"01","abteilung":"","position":"Lead"})", "null"},
      {"auslagen_kontierung",
       R"({"belegId":18446744073709551615,"kontierung":{"belegdatum":"","lieferant":"L","bezeichnung":"B","betrag_brutto":12,"sonstiges":0.5}})",
       "/api/auslagen/beleg/kontierung",
       R"({"beleg_id":18446744073709551615,"kontierung":{"belegdatum":"","lieferant":"L","bezeichnung":"B",)"
       R"("betrag_brutto":12.0,"sonstiges":0.5}})",
       "null"},
      // A status other than "ok" is a result, with all seven members.
      {"auslagen_submit", R"({"jahr":2026,"monat":"09"})", "/api/auslagen/submit", R"({"jahr":2026,"monat":"09"})",
       R"({"status":"incomplete","auslagen_nummer":null,"empfaenger":null,"summe_euro":null,"beleg_count":null,)"
       R"j("message":"Belege unvollständig kontiert","offen":["B-202609-003 (Quittung_Taxi.jpg)"]})j"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    const Answer answer = call(c.cmd, c.args);
    EXPECT_TRUE(answer.ok) << answer.json;
    EXPECT_EQ(answer.json.substr(0, c.answer_starts.size()), c.answer_starts);
    EXPECT_NE(answer.json.find(c.answer_holds), std::string::npos) << answer.json;
    const auto sent = expense_requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].url, c.path);
    EXPECT_EQ(sent[0].plaintext.value_or("<none>"), c.body);
  }
}

TEST_F(ExpenseCommands, ArgumentsThatDoNotReadSendNothing) {
  struct Case {
    std::string cmd, args, refusal;
  };
  // 4294967296 is 2^32, one above the largest u32, and 2026.0 is refused although it is whole. The
  // \" around 2026 in the first refusal stays a backslash and a quote: err() only puts quotes
  // around the text, and the answer is compared with its escapes written out.
  const Case cases[] = {
      {"auslagen_open", R"({"jahr":"2026","monat":"09"})",
       R"(invalid args `jahr` for command `auslagen_open`: invalid type: string \"2026\", expected u32)"},
      {"auslagen_open", R"({"jahr":2026.0,"monat":"09"})",
       "invalid args `jahr` for command `auslagen_open`: invalid type: floating point `2026.0`, expected u32"},
      {"auslagen_submit", R"({"jahr":4294967296,"monat":"09"})",
       "invalid args `jahr` for command `auslagen_submit`: invalid value: integer `4294967296`, expected u32"},
      {"auslagen_kontierung", R"({"belegId":1,"kontierung":{"belegdatum":"","lieferant":"","bezeichnung":"","betrag_brutto":1}})",
       "invalid args `kontierung` for command `auslagen_kontierung`: missing field `sonstiges`"},
      {"auslagen_delete", R"({"belegId":-1})",
       "invalid args `belegId` for command `auslagen_delete`: invalid value: integer `-1`, expected u64"},
      // An array of byte values read packed still reads as the array it is.
      {"auslagen_delete", R"({"belegId":[1]})",
       "invalid args `belegId` for command `auslagen_delete`: invalid type: sequence, expected u64"},
      {"auslagen_upload", R"({"jahr":2031,"monat":"10","filename":"a","contentType":"text/plain","bytes":[1,256]})",
       "invalid args `bytes` for command `auslagen_upload`: invalid value: integer `256`, expected u8"},
      {"auslagen_upload", R"({"jahr":2031,"monat":"10","filename":"a","contentType":"text/plain","bytes":[1,2.5]})",
       "invalid args `bytes` for command `auslagen_upload`: invalid type: floating point `2.5`, expected u8"},
      {"auslagen_download", R"({"jahr":2026,"monat":"09"})",
       "invalid args `fmt` for command `auslagen_download`: command auslagen_download missing required key fmt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd + " " + c.args);
    EXPECT_EQ(call(c.cmd, c.args), err(c.refusal));
    // call() clears the service's log first and copies it afterwards, so an empty log_ means that
    // this call sent no request at all, not even a session check.
    EXPECT_TRUE(log_.empty());
  }
}

TEST_F(ExpenseCommands, UploadSendsFileJahrMonatInThisOrder) {
  // Every byte value once, so that nothing on the way may change one.
  std::string bytes = "[";
  for (int b = 0; b < 256; ++b) bytes += (b ? "," : "") + std::to_string(b);
  bytes += "]";
  // upload_args() inserts the file name as it is, so the caller passes finished JSON with its
  // quotes. Once decoded, the name holds a real quote and a real line break.
  const std::string id = uploaded(upload_args(R"("Quittung \"Taxi\"\nKöln.pdf")", "application/pdf", bytes));
  auto sent = expense_requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url, "/api/auslagen/belege/upload");
  // The position has to be 0: the session cookie comes first. A missing cookie becomes the empty
  // text, where find() gives npos, and fails as well.
  EXPECT_EQ(sent[0].cookie.value_or("").find("solvarin_session="), 0u);
  EXPECT_EQ(sent[0].content_type.value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
  const std::string parts = upload_parts();
  // Sizes are in bytes: 256 for the file, 4 for 2031 and 2 for 10. The file part has no text, so
  // its line ends after the last bar.
  EXPECT_EQ(parts,
            // The quote and the line break of the name are escaped; nothing else is.
            "file|Quittung %22Taxi%22%0AKöln.pdf|application/pdf|256|\n"
            "jahr|||4|2031\n"
            "monat|||2|10\n");
  const auto stored = accounting_->order(R"({"op":"expenses","username":"anna"})");
  EXPECT_NE(stored.find(R"("id":)" + id + R"(,"beleg_ref":"B-203110-001","filename":"Quittung %22Taxi%22%0AKöln.pdf")"),
            std::string::npos);
  // SHA-256 of the bytes 0 to 255.
  EXPECT_NE(stored.find("40aff2e9d2d8922e47afd4648e6967497158785fbd1da870e7110266bf944880"), std::string::npos);

  // An empty file is a valid upload and gets an id of its own. A failed upload gives "", which
  // differs from id too, but uploaded() has then reported the failure itself.
  EXPECT_NE(uploaded(upload_args(R"("leer.txt")", "text/plain; charset=utf-8", "[]")), id);
  EXPECT_EQ(upload_parts(), "file|leer.txt|text/plain; charset=utf-8|0|\njahr|||4|2031\nmonat|||2|10\n");
}

// A file whose type the web view does not know comes with the empty text: it goes as a file of
// unknown type. Anything else that is no media type is refused before anything is sent.
TEST_F(ExpenseCommands, UploadSendsAnUnknownTypeAsOctetStreamAndRefusesWhatIsNoMediaType) {
  struct Case {
    std::string type;      // as the page sends it
    std::string received;  // the file part's type at the service; empty: refused, nothing sent
  };
  // Only the empty text is replaced: a single blank is refused, as are pdf, which has no slash,
  // and text/plain; a, whose parameter has no value.
  const Case cases[] = {
      {"", "application/octet-stream"},
      {"image/heic", "image/heic"},
      {" ", ""},
      {"pdf", ""},
      {R"(application/pdf\r\nX-Evil: 1)", ""},  // JSON escapes: CR LF in the text
      {"text/plain; a", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const Answer answer = call("auslagen_upload", upload_args(R"("a.bin")", c.type, "[1]"));
    if (c.received.empty()) {
      EXPECT_EQ(answer, err("Unerwartete Antwort von Miravex: kein gültiger Medientyp für den Formularteil file"));
      // The session check ran; nothing reached the upload.
      EXPECT_EQ(count_requests(log_, "POST", "/api/auslagen/belege/upload"), 0);
    } else {
      EXPECT_TRUE(answer.ok) << answer.json;
      EXPECT_EQ(count_requests(log_, "POST", "/api/auslagen/belege/upload"), 1);
      EXPECT_EQ(upload_parts(), "file|a.bin|" + c.received + "|1|\njahr|||4|2031\nmonat|||2|10\n");
    }
  }
}

TEST_F(ExpenseCommands, UploadFailuresNameTheServicesText) {
  struct Case {
    std::string fault, answer;
  };
  // Column 16 is the closing quote of "17" in {"beleg_id":"17"}: the brace is column 1, the key 2
  // to 11, the colon 12 and the value 13 to 16. The last row is a success: 201 counts like 200,
  // and the additional beleg_ref is ignored.
  const Case cases[] = {
      {R"j({"path":"/api/auslagen/belege/upload","times":1,"status":413,"content_type":"text/plain","body":"Datei zu groß (max. 10 MB)"})j",
       "Unerwartete Antwort von Miravex: HTTP 413 Payload Too Large: Datei zu groß (max. 10 MB)"},
      {R"({"path":"/api/auslagen/belege/upload","times":1,"status":200,"body":"{\"beleg_id\":\"17\"}"})",
       R"(Unerwartete Antwort von Miravex: error decoding response body: invalid type: string \"17\", expected u64 at line 1 column 16)"},
      {R"({"path":"/api/auslagen/belege/upload","times":1,"status":200,"body":""})",
       "Unerwartete Antwort von Miravex: error decoding response body: EOF while parsing a value at line 1 column 0"},
      {R"({"path":"/api/auslagen/belege/upload","times":1,"status":201,"body":"{\"beleg_id\":17,\"beleg_ref\":\"X\"}"})",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    accounting_->fault(c.fault);
    const Answer answer = call("auslagen_upload", upload_args(R"("a.pdf")", "application/pdf", "[1,2,3]"));
    // An empty answer marks the row that succeeds; 17 is the id from the fault's body, not one the
    // service gave out.
    EXPECT_EQ(answer, c.answer.empty() ? ok("17") : err(c.answer));
    // One request even after a failure: an upload is not tried again.
    EXPECT_EQ(count_requests(log_, "POST", "/api/auslagen/belege/upload"), 1);
  }
}

TEST_F(ExpenseCommands, DeleteAnswersNullForAnySuccessAndTheStatusOtherwise) {
  const std::string id = uploaded(upload_args(R"("weg.pdf")", "application/pdf", "[1]", "11"));
  // Without an id the arguments below would read {"belegId":} and be no JSON.
  ASSERT_FALSE(id.empty());
  struct Case {
    std::string fault, id, answer;
  };
  // The first two rows share the id and depend on their order: the first deletes the receipt, the
  // second finds it gone. The rows with a fault can use 7, as the fault answers for it. A success
  // whose body is no JSON still gives null, so that body is not parsed.
  const Case cases[] = {
      {"", id, ""},  // 204 from the service
      {"", id, "Unerwartete Antwort von Miravex: HTTP 404 Not Found"},  // gone by now
      {R"({"path":"/api/auslagen/beleg/","method":"DELETE","times":1,"status":200,"body":"kein JSON"})", "7", ""},
      {R"({"path":"/api/auslagen/beleg/","method":"DELETE","times":1,"status":599})", "7",
       "Unerwartete Antwort von Miravex: HTTP 599 <unknown status code>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault + " " + c.id);
    if (!c.fault.empty()) accounting_->fault(c.fault);
    const Answer answer = call("auslagen_delete", R"({"belegId":)" + c.id + "}");
    EXPECT_EQ(answer, c.answer.empty() ? ok("null") : err(c.answer));
    EXPECT_EQ(count_requests(log_, "DELETE", "/api/auslagen/beleg/" + c.id), 1);
  }
}

TEST_F(ExpenseCommands, DownloadsTakeTheServersNameOrTheirFallback) {
  struct Case {
    std::string fault, cmd, args, url, file;
  };
  // A null header takes Content-Disposition out of the service's answer, so the name has to be
  // built from the arguments: beleg-1020 from the id, auslagen-2026-08.xlsx from year, month and
  // format.
  const std::string no_name = R"({"path":"/api/auslagen/","method":"GET","times":1,"headers":{"Content-Disposition":null}})";
  const std::string plain = R"({"path":"/api/auslagen/submitted/","times":1,"status":200,"body":"x"})";
  // For month 0/9 the name auslagen-2026-0/9.xlsx is cut to 9.xlsx, so the file lands directly in
  // the download folder. For month and format .. the name is auslagen-2026- plus two dots, the
  // joining dot and two more: five in a row, with no slash to cut at.
  const Case cases[] = {
      {"", "auslagen_beleg_download", R"({"belegId":1020})", "/api/auslagen/beleg/1020/download",
       "2026-09-03_deutsche-bahn.pdf"},
      {no_name, "auslagen_beleg_download", R"({"belegId":1020})", "/api/auslagen/beleg/1020/download", "beleg-1020"},
      {"", "auslagen_download", R"({"jahr":2026,"monat":"08","fmt":"zip"})", "/api/auslagen/submitted/2026/08/zip",
       "Auslagen_2026-08_AL-2026-08-0147.zip"},
      {no_name, "auslagen_download", R"({"jahr":2026,"monat":"08","fmt":"xlsx"})",
       "/api/auslagen/submitted/2026/08/xlsx", "auslagen-2026-08.xlsx"},
      // Each value is one path segment; the fallback name keeps what follows its last '/'.
      {plain, "auslagen_download", R"({"jahr":2026,"monat":"0/9","fmt":"xlsx"})",
       "/api/auslagen/submitted/2026/0%2F9/xlsx", "9.xlsx"},
      {plain, "auslagen_download", R"({"jahr":2026,"monat":"..","fmt":".."})",
       "/api/auslagen/submitted/2026/%2E%2E/%2E%2E", "auslagen-2026-....."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd + " " + c.args);
    if (!c.fault.empty()) accounting_->fault(c.fault);
    const fs::path expected = downloads() / c.file;
    // The answer is the full path as JSON. json_quoted() escapes nothing, so this comparison needs
    // a download path without quotes or backslashes.
    EXPECT_EQ(call(c.cmd, c.args), ok(json_quoted(expected.string())));
    const auto sent = expense_requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url, c.url);
    EXPECT_TRUE(fs::exists(expected));
  }
  // A ZIP file with entries starts with PK and the bytes 3 and 4. Both files read here come from
  // rows without a fault.
  EXPECT_EQ(read_file(downloads() / "Auslagen_2026-08_AL-2026-08-0147.zip").substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(read_file(downloads() / "2026-09-03_deutsche-bahn.pdf").substr(0, 8), "%PDF-1.4");

  accounting_->fault(R"({"path":"/api/auslagen/submitted/","times":1,"status":404})");
  EXPECT_EQ(call("auslagen_download", R"({"jahr":2026,"monat":"07","fmt":"zip"})"),
            err("Unerwartete Antwort von Miravex: HTTP 404 Not Found"));
}

// A month booked and submitted end to end: afterwards it is locked, numbered and in the history.
TEST_F(ExpenseCommands, SubmittingABookedMonthLocksIt) {
  // 37, 80, 68, 70 are the characters %PDF. Month 12 is used by this test alone, as submitting
  // locks it against further uploads.
  const std::string id = uploaded(upload_args(R"("hotel.pdf")", "application/pdf", "[37,80,68,70]", "12"));
  ASSERT_FALSE(id.empty());
  // The kontierung may also come as an array, read by position: belegdatum, lieferant,
  // bezeichnung, betrag_brutto, sonstiges.
  EXPECT_EQ(call("auslagen_kontierung",
                 R"({"belegId":)" + id + R"(,"kontierung":["2031-12-01","Hotel","Übernachtung",120.5,0]})"),
            ok("null"));
  // The number 0148 follows the 0147 of the month 2026-08, so it counts on across months. It holds
  // only while no other month is submitted with success before this one.
  EXPECT_EQ(call("auslagen_submit", R"({"jahr":2031,"monat":"12"})"),
            ok(R"({"status":"ok","auslagen_nummer":"AL-2031-12-0148","empfaenger":)"
                     R"("Finanzbuchhaltung <finanzbuchhaltung@veltrano.example>","summe_euro":120.5,"beleg_count":1,)"
                     R"("message":null,"offen":null})"));
  const Answer opened = call("auslagen_open", R"({"jahr":2031,"monat":"12"})");
  EXPECT_NE(opened.json.find(R"("locked":true,"auslagen_nummer":"AL-2031-12-0148")"), std::string::npos) << opened.json;
  // The service keeps the lock: the upload is sent, and the error carries its 409 and its text.
  EXPECT_EQ(call("auslagen_upload", upload_args(R"("spaet.pdf")", "application/pdf", "[1]", "12")),
            err("Unerwartete Antwort von Miravex: HTTP 409 Conflict: Abrechnung ist gesperrt"));
}

}  // namespace
}  // namespace quorvel
