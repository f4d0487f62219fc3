#include "gateway/line_splitter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::gateway {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<std::string> lines;
  std::size_t pending;
};

std::vector<std::string> one_byte_chunks(const std::string& text) {
  std::vector<std::string> out;
  for (char c : text) out.emplace_back(1, c);
  return out;
}

TEST(LineSplitter, CutsAtEveryLineFeedWhateverTheChunks) {
  const Case cases[] = {
      {"several lines in one chunk", {"a\nbb\nccc\n"}, {"a", "bb", "ccc"}, 0},
      {"one line over many chunks", {"ab", "cd", "e\n"}, {"abcde"}, 0},
      {"one byte at a time", one_byte_chunks("xy\nz\n"), {"xy", "z"}, 0},
      {"a line feed opening the next chunk", {"abc", "\ndef\n"}, {"abc", "def"}, 0},
      {"a carriage return stays", {"a\r\nb\r", "\n"}, {"a\r", "b\r"}, 0},
      {"a lone carriage return is no line end", {"a\rb\n"}, {"a\rb"}, 0},
      {"empty lines are skipped", {"\n\na\n\n", "\nb\n"}, {"a", "b"}, 0},
      {"the unterminated tail waits", {"a\nb", "cd"}, {"a"}, 3},
      {"nothing at all", {"", ""}, {}, 0},
      {"bytes of every kind pass unchanged", {std::string("\0\xff\n", 3)}, {std::string("\0\xff", 2)}, 0},
  };
  for (const auto& c : cases) {
    LineSplitter splitter(1024);
    std::vector<std::string> lines;
    for (const auto& chunk : c.chunks) {
      EXPECT_TRUE(splitter.feed(chunk, [&](std::string_view line) { lines.emplace_back(line); })) << c.name;
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(splitter.pending(), c.pending) << c.name;
  }
}

TEST(LineSplitter, RefusesAPendingLinePastTheCapButNotAtIt) {
  LineSplitter splitter(8);
  std::vector<std::string> lines;
  const auto collect = [&](std::string_view line) { lines.emplace_back(line); };
  // A complete line may be longer than the cap: only what is left pending counts.
  EXPECT_TRUE(splitter.feed("0123456789ab\n", collect));
  EXPECT_TRUE(splitter.feed("01234567", collect));
  EXPECT_EQ(splitter.pending(), 8u);
  EXPECT_FALSE(splitter.feed("8", collect));
  EXPECT_EQ(lines, std::vector<std::string>{"0123456789ab"});
}

TEST(LineSplitter, ALongLineInSingleBytesIsScannedOnce) {
  // Each byte is looked at once: 4 MiB in single bytes would take hours if every chunk searched
  // the whole pending line again. Not a timing test: it finishes or the suite's limit stops it.
  constexpr std::size_t size = 4u << 20;
  LineSplitter splitter(size + 1);
  std::size_t seen = 0;
  const auto count = [&](std::string_view line) { seen = line.size(); };
  for (std::size_t i = 0; i < size; ++i) ASSERT_TRUE(splitter.feed("x", count));
  ASSERT_TRUE(splitter.feed("\n", count));
  EXPECT_EQ(seen, size);
}

}  // namespace
}  // namespace quorvel::gateway
