#pragma once
// Cuts a byte stream into lines at LF as its chunks arrive.
//
// Each line is handed over without its LF and otherwise unchanged (a CR before the LF stays);
// empty lines are skipped. The search for the next LF resumes where the last one stopped, so a
// line that arrives one byte at a time costs linear time. The line still pending is capped: once
// it has grown past `max_line` bytes without an LF, `feed` answers false and the splitter is
// done with this stream.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvel::gateway {

class LineSplitter {
 public:
  explicit LineSplitter(std::size_t max_line) : max_line_(max_line) {}

  // Appends `chunk` and calls `on_line(std::string_view)` for every complete non-empty line, in
  // order. False when the pending line is now longer than the cap.
  template <class OnLine>
  bool feed(std::string_view chunk, OnLine&& on_line) {
    buffer_.append(chunk);
    std::size_t start = 0;
    const char* data = buffer_.data();
    while (scanned_ < buffer_.size()) {
      const void* lf = std::memchr(data + scanned_, '\n', buffer_.size() - scanned_);
      if (lf == nullptr) {
        scanned_ = buffer_.size();
        break;
      }
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
      if (end > start) on_line(std::string_view(data + start, end - start));
      start = scanned_ = end + 1;
    }
    if (start > 0) {
      buffer_.erase(0, start);
      scanned_ -= start;
    }
    return buffer_.size() <= max_line_;
  }

  // Bytes of the line not yet ended.
  std::size_t pending() const { return buffer_.size(); }

 private:
  std::size_t max_line_;
  std::string buffer_;
  std::size_t scanned_ = 0;  // bytes of buffer_ known to hold no LF
};

}  // namespace quorvel::gateway
