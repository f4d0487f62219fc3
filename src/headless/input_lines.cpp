#include "headless/input_lines.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include "crypto/secret_bytes.hpp"

namespace quorvel::headless {
namespace {

void wipe(char* bytes, std::size_t from, std::size_t to) {
  crypto::wipe_secret(std::span(reinterpret_cast<std::uint8_t*>(bytes) + from, to - from));
}

}  // namespace

InputLines::InputLines(int fd) : fd_(fd), size_(kInitialSize) {
  void* mapped = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  buffer_ = static_cast<char*>(mapped);
}

InputLines::~InputLines() {
  wipe(buffer_, 0, filled_);
  ::munmap(buffer_, size_);
}

void InputLines::grow() {
  void* moved = ::mremap(buffer_, size_, size_ * 2, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) throw std::bad_alloc();
  buffer_ = static_cast<char*>(moved);
  size_ *= 2;
}

void InputLines::drop_line() {
  if (handed_ == 0) return;
  std::memmove(buffer_, buffer_ + handed_, filled_ - handed_);
  filled_ -= handed_;
  wipe(buffer_, filled_, filled_ + handed_);
  handed_ = 0;
}

std::optional<std::string_view> InputLines::next() {
  drop_line();
  std::size_t searched = 0;
  for (;;) {
    if (const void* found = std::memchr(buffer_ + searched, '\n', filled_ - searched)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_);
      handed_ = length + 1;
      return std::string_view(buffer_, length);
    }
    searched = filled_;
    if (ended_) {
      if (filled_ == 0) return std::nullopt;
      handed_ = filled_;
      return std::string_view(buffer_, filled_);
    }
    if (filled_ == size_) grow();  // a longer line
    const ssize_t n = ::read(fd_, buffer_ + filled_, size_ - filled_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      continue;
    }
    filled_ += static_cast<std::size_t>(n);
  }
}

}  // namespace quorvel::headless
