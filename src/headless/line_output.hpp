#pragma once
// Standard output shared by answers and events from many threads: each line is written whole and
// flushed at once, so lines never interleave and a reader sees each as soon as it is complete.

#include <cstdio>
#include <mutex>
#include <string>

namespace quorvel::headless {

class LineOutput {
 public:
  explicit LineOutput(std::FILE* stream) : stream_(stream) {}

  // Writes `line` and a line feed.
  void write(std::string line) {
    line += '\n';
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
  }

 private:
  std::mutex mutex_;
  std::FILE* stream_;
};

}  // namespace quorvel::headless
