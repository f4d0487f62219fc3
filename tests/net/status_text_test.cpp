/*
 * Checks the text made from a status code: the number, a blank, and the standard phrase or a fixed
 * marker.
 */
#include "net/status_text.hpp"

#include <gtest/gtest.h>

namespace quorvel::net {
namespace {

TEST(StatusText, CodeBlankAndStandardPhraseOrUnknownMarker) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {200, "200 OK"},
      {204, "204 No Content"},
      {401, "401 Unauthorized"},
      {404, "404 Not Found"},
      {418, "418 I'm a teapot"},
      {500, "500 Internal Server Error"},
      {299, "299 <unknown status code>"},
      {599, "599 <unknown status code>"},
      {999, "999 <unknown status code>"},
  };
  // An unknown code is not an error, whether in a usual class like 299 or outside them like 999.
  for (const auto& c : cases) EXPECT_EQ(status_text(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace quorvel::net
