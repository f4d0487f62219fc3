// Answers and events written from many threads at once: every line whole, every line valid JSON.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "headless/event_lines.hpp"
#include "headless/line_output.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::headless {
namespace {

// Eight threads emit through one EventLines into one LineOutput over a temporary file, which is
// read back only after all of them have been joined. The reader splits the bytes at newlines,
// parses each line and checks its payload's length. The part before the payload's own newline
// names thread and index, and collecting 3200 different ones shows that no event was lost.
TEST(EventLines, LinesFromManyThreadsNeverInterleave) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  auto out = std::make_shared<LineOutput>(file);
  EventLines events(out);

  constexpr int threads = 8;
  constexpr int per_thread = 400;
  // Payloads that need escaping, and long enough that a torn write would show.
  const std::string filler(3000, 'x');
  std::vector<std::thread> emitters;
  for (int t = 0; t < threads; ++t) {
    emitters.emplace_back([&, t] {
      for (int i = 0; i < per_thread; ++i) {
        events.emit("netz:state", "{\"t\":" + std::to_string(t) + ",\"i\":" + std::to_string(i) + "}\n\"" + filler);
      }
    });
  }
  for (auto& e : emitters) e.join();

  std::rewind(file);
  std::set<std::string> seen;
  std::string line;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    // The payload's newline has to arrive escaped, or it would cut the line here and the parse
    // would fail.
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    auto parsed = wire::parse_value(line);
    ASSERT_TRUE(parsed) << parsed.error();
    ASSERT_EQ(parsed->find("event")->as_string(), "netz:state");
    const std::string& payload = parsed->find("payload")->as_string();
    // For {"t":3,"i":7} the newline is at 13; with it, the quote and the filler the size is 13 + 2
    // + 3000 = 3015.
    ASSERT_EQ(payload.size(), payload.find('\n') + 2 + filler.size());
    seen.insert(payload.substr(0, payload.find('\n')));
    line.clear();
  }
  // Bytes left over would mean the last line lacks its newline.
  EXPECT_TRUE(line.empty());
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * per_thread));
  std::fclose(file);
}

}  // namespace
}  // namespace quorvel::headless
