// Which content types a form part may carry: media types only, and nothing that could end or
// split the part's header line.
#include <gtest/gtest.h>

#include "net/media_type.hpp"

namespace quorvel::net {
namespace {

TEST(MediaType, TypeSlashSubtypeAndParameters) {
  const std::pair<std::string_view, bool> cases[] = {
      {"application/pdf", true},
      {"image/svg+xml", true},
      {"text/plain; charset=utf-8", true},
      {"text/plain;charset=\"utf-8\";format=flowed", true},
      {"multipart/mixed; boundary=\"a b\\\"c\"", true},
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true},
      {"", false},
      {"pdf", false},
      {"application/", false},
      {"/pdf", false},
      {"application/pdf/x", false},
      {"application pdf", false},
      {"text/plain; charset", false},
      {"text/plain; charset=", false},
      {"text/plain; charset=\"utf-8", false},
      {"application/pdf\r\nX-Evil: 1", false},
      {"application/pdf\n", false},
      {"application/pdf; a=\"\r\n\"", false},
      {std::string_view("application/pdf\0x", 17), false},
      {"appl\x7Fication/pdf", false},
      {"anwendung/pdf-ä", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(is_media_type(text), valid) << text;
}

}  // namespace
}  // namespace quorvel::net
