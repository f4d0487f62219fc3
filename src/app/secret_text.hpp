#pragma once
// A text that must never be logged or shown, such as the application key.
//
// It has no stream operator, no conversion to a string and no formatter, so it cannot end up in
// a message by accident: the one way to its characters is `reveal()`, which says at the call site
// that the secret leaves here (into a request header, say). Its memory is wiped when it goes.

#include <string>
#include <string_view>
#include <utility>

#include "base/wipe.hpp"

namespace quorvel::app {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(const SecretText& other) : text_(other.text_) {}
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }
  SecretText& operator=(SecretText other) noexcept {
    wipe();
    text_.swap(other.text_);
    return *this;
  }
  ~SecretText() { wipe(); }

  bool empty() const { return text_.empty(); }
  std::string_view reveal() const { return text_; }

  // Two secrets compare by content; comparing never reveals anything.
  bool operator==(const SecretText& other) const { return text_ == other.text_; }

 private:
  void wipe() noexcept { wipe_text(text_); }

  std::string text_;
};

}  // namespace quorvel::app
