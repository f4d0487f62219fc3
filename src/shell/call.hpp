#pragma once
// What the shell hands to the program for each call of the page, and how the program answers.
// Plain C++ so that the code deciding about calls can be built and tested without a display.

#include <functional>
#include <string>
#include <string_view>

#include "app/invocation.hpp"

namespace quorvel::shell {

struct Call {
  std::string command;
  app::InvokeArguments arguments;
  // True only for the top frame of a page of the application's own origin, in which the shell
  // installed its page object; anything else may not run our commands.
  bool own_page = false;
  std::string window;  // label of the calling window
};

// The answer to one call: compact JSON text of the result, or of the value that rejects it.
struct Answer {
  bool ok;
  std::string json;
};

// Callable from any thread; only the first answer counts.
using Reply = std::function<void(Answer)>;

// The JSON string of `text`: how a refusal or an error text travels as a rejection value.
inline std::string json_string(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += hex[u >> 4];
          out += hex[u & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

inline Answer rejection(std::string_view text) { return Answer{false, json_string(text)}; }

}  // namespace quorvel::shell
