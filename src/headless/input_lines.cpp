#include "headless/input_lines.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

#include "crypto/secret_bytes.hpp"

namespace quorvel::headless {
namespace {

void wipe(std::vector<char>& bytes, std::size_t from, std::size_t to) {
  crypto::wipe_secret(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()) + from, to - from));
}

}  // namespace

InputLines::~InputLines() { wipe(buffer_, 0, buffer_.size()); }

void InputLines::drop_line() {
  if (handed_ == 0) return;
  std::memmove(buffer_.data(), buffer_.data() + handed_, filled_ - handed_);
  filled_ -= handed_;
  wipe(buffer_, filled_, filled_ + handed_);
  handed_ = 0;
}

std::optional<std::string_view> InputLines::next() {
  drop_line();
  std::size_t searched = 0;
  for (;;) {
    if (const void* found = std::memchr(buffer_.data() + searched, '\n', filled_ - searched)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
      handed_ = length + 1;
      return std::string_view(buffer_.data(), length);
    }
    searched = filled_;
    if (ended_) {
      if (filled_ == 0) return std::nullopt;
      handed_ = filled_;
      return std::string_view(buffer_.data(), filled_);
    }
    if (filled_ == buffer_.size()) {
      // A longer line: move to a buffer twice the size and wipe the old one.
      std::vector<char> larger(buffer_.size() * 2);
      std::memcpy(larger.data(), buffer_.data(), filled_);
      wipe(buffer_, 0, buffer_.size());
      buffer_.swap(larger);
    }
    const ssize_t n = ::read(fd_, buffer_.data() + filled_, buffer_.size() - filled_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      continue;
    }
    filled_ += static_cast<std::size_t>(n);
  }
}

}  // namespace quorvel::headless
