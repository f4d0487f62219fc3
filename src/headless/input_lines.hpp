#pragma once
// Standard input, line by line, through a buffer of our own that is wiped behind each line: a
// login line carries a password, and it must not linger in a stream buffer once handled.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::headless {

class InputLines {
 public:
  explicit InputLines(int fd);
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

  // The buffer is a mapping of its own that grows in place or moves as a whole (mremap): a long
  // line (a file's worth of arguments) never stands in memory twice, and no copy of an earlier
  // line is left behind where the old buffer was.
  void grow();

  int fd_;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::size_t filled_ = 0;  // bytes read into the buffer
  std::size_t handed_ = 0;  // bytes of the line handed out last, its line feed included
  bool ended_ = false;
};

}  // namespace quorvel::headless
