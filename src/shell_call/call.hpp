#pragma once
// What the shell hands to the program for each call of the page, and how the program answers.
// Plain C++ so that the code deciding about calls can be built and tested without a display.

#include <functional>
#include <string>
#include <string_view>

#include "wire/call_arguments.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::shell {

struct Call {
  std::string command;
  wire::InvokeArguments arguments;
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
  std::string out;
  wire::append_string(out, text);
  return out;
}

inline Answer rejection(std::string_view text) { return Answer{false, json_string(text)}; }

}  // namespace quorvel::shell
