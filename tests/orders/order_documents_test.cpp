// `bestellungen_dokument` end to end: the query it asks with, the name the file is saved under in
// the Downloads folder, and what it answers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "signed_in_headless.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::orders {
namespace {

using testing::SignedInHeadless;
using testing::rejection;
using testing::result;

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

testing::Answer saved_as(const std::filesystem::path& path) {
  std::string json;
  wire::append_string(json, path.string());
  return result(json);
}

TEST(OrderDocuments, AreSavedUnderTheServersNameOrTheFallback) {
  SignedInHeadless session;
  auto& service = session.accounting();

  // The seeded order 2 has its documents; the service names each file.
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":2,"art":"pdf"})"),
            saved_as(session.downloads() / "B-2026-0042.pdf"));
  EXPECT_TRUE(file_text(session.downloads() / "B-2026-0042.pdf").starts_with("%PDF-1.4\n"));
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":2,"art":"xlsx"})"),
            saved_as(session.downloads() / "B-2026-0042.xlsx"));
  EXPECT_TRUE(file_text(session.downloads() / "B-2026-0042.xlsx").starts_with("PK\x03\x04"));
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":2,"art":"beiblatt"})"),
            saved_as(session.downloads() / "B-2026-0042-Beiblatt.pdf"));

  // Each value is one query value; without a proposed name the fallback carries `art` as given,
  // reduced to what follows its last '/'.
  service.clear_log();
  service.fault(R"({"path":"/api/modules/bestellungen/dokument","status":200,"body":"Inhalt","times":1})");
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":-3,"art":"a b&c/d.pdf"})"),
            saved_as(session.downloads() / "d.pdf"));
  EXPECT_EQ(file_text(session.downloads() / "d.pdf"), "Inhalt");
  service.fault(R"({"path":"/api/modules/bestellungen/dokument","status":200,"body":"x","times":1})");
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":42,"art":"pdf"})"),
            saved_as(session.downloads() / "bestellung-42.pdf"));
  service.fault(R"({"path":"/api/modules/bestellungen/dokument","status":200,"body":"x","times":1})");
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":7,"art":"/"})"),
            saved_as(session.downloads() / "bestellung"));
  std::vector<std::string> urls;
  for (const auto& r : service.log()) {
    if (r.method == "GET" && r.url.starts_with("/api/modules/")) urls.push_back(r.url);
  }
  EXPECT_EQ(urls, (std::vector<std::string>{"/api/modules/bestellungen/dokument?id=-3&art=a%20b%26c%2Fd.pdf",
                                            "/api/modules/bestellungen/dokument?id=42&art=pdf",
                                            "/api/modules/bestellungen/dokument?id=7&art=%2F"}));

  // A raw Content-Disposition: the name keeps its case, path parts go; one with a byte above
  // 0x7E is not used at all.
  service.fault(R"({"path":"/api/modules/bestellungen/dokument","headers":{"Content-Disposition":"attachment; FILENAME=\"../x/Q 1.PDF\""},"times":1})");
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":2,"art":"pdf"})"), saved_as(session.downloads() / "Q 1.PDF"));
  service.fault(R"({"path":"/api/modules/bestellungen/dokument","headers":{"Content-Disposition":"attachment; filename=\"Bestellung-\u00fc.pdf\""},"times":1})");
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":2,"art":"pdf"})"),
            saved_as(session.downloads() / "bestellung-2.pdf"));
}

TEST(OrderDocuments, FailuresWriteNothing) {
  SignedInHeadless session;
  auto& service = session.accounting();
  // No documents for an order still open: the service answers 404.
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":1,"art":"pdf"})"),
            rejection("Unerwartete Antwort von Miravex: HTTP 404 Not Found"));
  EXPECT_EQ(session.call("bestellungen_dokument", R"({"id":2,"art":""})"),
            rejection("Unerwartete Antwort von Miravex: HTTP 404 Not Found"));

  // A body that breaks off is a transport failure.
  service.fault(R"({"path":"/api/modules/bestellungen/dokument","cut_body":true,"times":1})");
  const auto cut = session.call("bestellungen_dokument", R"({"id":2,"art":"pdf"})");
  EXPECT_FALSE(cut.ok);
  EXPECT_TRUE(cut.json.starts_with(R"("Netzwerk-/TLS-Fehler: )")) << cut.json;
  EXPECT_FALSE(std::filesystem::exists(session.downloads()) && !std::filesystem::is_empty(session.downloads()));
}

}  // namespace
}  // namespace quorvel::orders
