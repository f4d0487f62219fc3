#include "backend/content_disposition.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quorvel::backend {
namespace {

TEST(ContentDisposition, ProposedFileName) {
  const struct {
    std::string header;
    std::optional<std::string> name;
  } cases[] = {
      {R"(attachment; filename="Bericht 03.pdf")", "Bericht 03.pdf"},
      {"attachment; FILENAME=Q.PDF", "Q.PDF"},
      {"attachment; FileName=\"Mixed.Pdf\"", "Mixed.Pdf"},
      {"attachment; filename=report.pdf; size=10", "report.pdf; size=10"},
      {R"(attachment; filename="report.pdf"; size=10)", "report.pdf"},
      {R"(attachment; filename="../../x/evil.exe")", "evil.exe"},
      {R"(attachment; filename="..\..\win\evil.exe")", "evil.exe"},
      {R"(attachment; filename="..")", std::nullopt},
      {R"(attachment; filename=".")", std::nullopt},
      {R"(attachment; filename="a/")", std::nullopt},
      {R"(attachment; filename="")", std::nullopt},
      {"attachment; filename=", std::nullopt},
      {"attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf", std::nullopt},
      {"attachment; filename*=UTF-8''x.pdf; filename=\"y.pdf\"", "y.pdf"},
      {"attachment", std::nullopt},
      {"inline; filename=  \"  spaced.pdf  \"  ", "spaced.pdf"},
      {R"(attachment; filename=""quoted.pdf")", "quoted.pdf"},
      {R"(attachment; filename="C:evil.exe")", "C:evil.exe"},  // refused later, when saving
      {R"(attachment; filename="a"; filename="b")", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filename_from_content_disposition(c.header), c.name) << c.header;
  }
}

TEST(DownloadName, SanitizedToOneFileInsideTheFolder) {
  const std::string kDefault = "dokument.pdf";
  const struct {
    std::string name;
    std::string file;
  } cases[] = {
      {"Bestellung_42.pdf", "Bestellung_42.pdf"},
      {"  Bericht 03.pdf ", "Bericht 03.pdf"},
      {"../../etc/passwd", "passwd"},
      {"a\\b\\c.txt", "c.txt"},
      {"Auslagen_2024/", kDefault},
      {"", kDefault},
      {".", kDefault},
      {"..", kDefault},
      {"x/..", kDefault},
      {"C:evil.exe", kDefault},
      {"c:", kDefault},
      {"1:x.pdf", "1:x.pdf"},
      {"Ä:x.pdf", "Ä:x.pdf"},
      {std::string("evil\0.pdf", 9), kDefault},
      {"line\nbreak.pdf", kDefault},
      {"tab\t.pdf", kDefault},
      {"esc\x1B[31m.pdf", kDefault},
      {"del\x7F.pdf", kDefault},
      {"c1\xC2\x9B.pdf", kDefault},
      {"Grüße.pdf", "Grüße.pdf"},
      {".hidden", ".hidden"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sanitize_download_name(c.name, kDefault), c.file) << c.name;
  }
}

}  // namespace
}  // namespace quorvel::backend
