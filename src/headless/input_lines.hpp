#pragma once
// Standard input, line by line, through a buffer of our own that is wiped behind each line: a
// login line carries a password, and it must not linger in a stream buffer once handled.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::headless {

class InputLines {
 public:
  explicit InputLines(int fd) : fd_(fd), buffer_(kInitialSize) {}
  ~InputLines();
  InputLines(const InputLines&) = delete;
  InputLines& operator=(const InputLines&) = delete;

  // The next line without its line feed (an unterminated last line included), valid until the
  // next call, which wipes it; none at the end of the input or when reading fails.
  std::optional<std::string_view> next();

 private:
  static constexpr std::size_t kInitialSize = 64 * 1024;

  // Wipes the line handed out last and moves what follows it to the front.
  void drop_line();

  int fd_;
  std::vector<char> buffer_;
  std::size_t filled_ = 0;  // bytes read into the buffer
  std::size_t handed_ = 0;  // bytes of the line handed out last, its line feed included
  bool ended_ = false;
};

}  // namespace quorvel::headless
