#include "shell_call/call.hpp"

#include <gtest/gtest.h>

namespace quorvel::shell {
namespace {

TEST(JsonString, EscapesWhatJsonRequires) {
  const std::pair<std::string, std::string> cases[] = {
      {"Command x not found", R"("Command x not found")"},
      {"quote \" and \\ back", R"("quote \" and \\ back")"},
      {"line\nfeed\r\ttab", R"("line\nfeed\r\ttab")"},
      {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
      {"\x1f", R"("\u001f")"},
      {"Zugriff verweigert – ü", "\"Zugriff verweigert – ü\""},
      {"", R"("")"},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(json_string(text), json) << text;
}

}  // namespace
}  // namespace quorvel::shell
