#pragma once
// Standard output shared by answers and events from many threads: each line is written whole and
// flushed at once, so lines never interleave and a reader sees each as soon as it is complete.
// Writing asks for no memory, so an answer can still go out when memory has run out.

#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string_view>

namespace quorvel::headless {

class LineOutput {
 public:
  explicit LineOutput(std::FILE* stream) : stream_(stream) {}

  // Writes the pieces one after the other, then a line feed.
  void write(std::initializer_list<std::string_view> pieces) noexcept {
    std::lock_guard lock(mutex_);
    for (const auto piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stream_);
    std::fputc('\n', stream_);
    std::fflush(stream_);
  }

 private:
  std::mutex mutex_;
  std::FILE* stream_;
};

}  // namespace quorvel::headless
