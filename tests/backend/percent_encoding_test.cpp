#include "backend/percent_encoding.hpp"

#include <gtest/gtest.h>

namespace quorvel::backend {
namespace {

struct Case {
  std::string value;
  std::string segment;
  std::string query;
};

TEST(PercentEncoding, KeepsEveryValueInsideItsSegmentOrQueryValue) {
  const Case cases[] = {
      {"12345", "12345", "12345"},
      {"beleg-01_a~b.pdf", "beleg-01_a~b.pdf", "beleg-01_a~b.pdf"},
      {".", "%2E", "."},
      {"..", "%2E%2E", ".."},
      {"...", "...", "..."},
      {"../admin", "..%2Fadmin", "..%2Fadmin"},
      {"a/b\\c", "a%2Fb%5Cc", "a%2Fb%5Cc"},
      {"x?y#z", "x%3Fy%23z", "x%3Fy%23z"},
      {"a&b=c+d e", "a%26b%3Dc%2Bd%20e", "a%26b%3Dc%2Bd%20e"},
      {"%2e", "%252e", "%252e"},
      {"Müller", "M%C3%BCller", "M%C3%BCller"},
      {std::string("a\0b", 3), "a%00b", "a%00b"},
      {"\r\n", "%0D%0A", "%0D%0A"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_path_segment(c.value), c.segment) << c.value;
    EXPECT_EQ(encode_query_value(c.value), c.query) << c.value;
  }
}

TEST(PercentEncoding, FormValuesWriteABlankAsPlusAndEscapeAPlus) {
  EXPECT_EQ(encode_form_value("dev 1+2&x=y"), "dev+1%2B2%26x%3Dy");
  EXPECT_EQ(encode_form_value("Müller ."), "M%C3%BCller+.");
}

}  // namespace
}  // namespace quorvel::backend
