#include "base/error_line.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

// Standard error goes to a file while the test writes; what was written is read back.
class CapturedStandardError {
 public:
  CapturedStandardError() {
    std::fflush(stderr);
    saved_ = dup(fileno(stderr));
    file_ = std::tmpfile();
    dup2(fileno(file_), fileno(stderr));
  }
  ~CapturedStandardError() {
    std::fflush(stderr);
    dup2(saved_, fileno(stderr));
    close(saved_);
    std::fclose(file_);
  }
  std::string text() {
    std::fflush(stderr);
    std::rewind(file_);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) out.append(buffer, n);
    return out;
  }

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

TEST(ErrorLine, WritesThePartsAsOneLine) {
  CapturedStandardError captured;
  write_error_line({"quorvel: command ", "login", " ended: ", "kein Speicher"});
  write_error_line({});
  write_error_line({std::string("ä\tb")});
  EXPECT_EQ(captured.text(), "quorvel: command login ended: kein Speicher\n\nä\tb\n");
}

// Each thread's lines come out whole, whatever the others write at the same time.
TEST(ErrorLine, LinesOfSeveralThreadsNeverMix) {
  constexpr int threads = 8;
  constexpr int lines = 300;
  CapturedStandardError captured;
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([t] {
      const std::string name = "writer " + std::to_string(t);
      for (int i = 0; i < lines; ++i) write_error_line({name, ": ", "part one, ", "part two, ", "part three"});
    });
  }
  for (auto& writer : writers) writer.join();

  std::istringstream text(captured.text());
  std::set<std::string> expected;
  for (int t = 0; t < threads; ++t) expected.insert("writer " + std::to_string(t) + ": part one, part two, part three");
  int count = 0;
  for (std::string line; std::getline(text, line); ++count) ASSERT_TRUE(expected.contains(line)) << line;
  EXPECT_EQ(count, threads * lines);
}

}  // namespace
}  // namespace quorvel
