#pragma once
// The body of one stream response on its way to the page: cut into lines, each line opened with
// the device key, each opened frame handed on unchanged. Lines that do not open (not Base64,
// another key, damaged, not UTF-8) are dropped without a word.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/sealed_payload.hpp"
#include "gateway/line_splitter.hpp"
#include "net/reply_limits.hpp"

namespace quorvel::gateway {

// The longest line a stream may send: far above any real frame, low enough that a server that
// never ends its line cannot take all memory.
inline constexpr std::size_t kMaxStreamLine = net::kStreamLineLimit;

class FrameRelay {
 public:
  using Emit = std::function<void(std::string frame)>;

  // `key` must stay valid while the relay is used; the relay keeps no copy.
  FrameRelay(std::span<const std::uint8_t, crypto::kDeviceKeySize> key, Emit emit,
             std::size_t max_line = kMaxStreamLine)
      : key_(key), emit_(std::move(emit)), lines_(max_line) {}

  // One chunk of the body. False when the pending line has grown past the cap.
  bool take(std::string_view chunk) {
    return lines_.feed(chunk, [this](std::string_view line) {
      if (auto frame = crypto::open_text_with_kdev(key_, line)) emit_(std::move(*frame));
    });
  }

 private:
  std::span<const std::uint8_t, crypto::kDeviceKeySize> key_;
  Emit emit_;
  LineSplitter lines_;
};

}  // namespace quorvel::gateway
