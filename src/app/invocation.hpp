#pragma once
// The meeting point of the window (or the headless host) and the command dispatcher.
// A front end turns each call of the page into an Invocation; the dispatcher answers it exactly
// once through `respond`, which may be called from any thread.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "wire/value.hpp"

namespace quorvel::app {

// How a call was answered: its JSON result, or the error value that rejects it
// (for every command of ours, a JSON string).
struct Reply {
  bool ok;
  wire::Value value;
};

using Responder = std::function<void(Reply)>;

// The page sends its arguments as a JSON object; a raw byte payload is possible in the
// shell's protocol and refused by every command that reads a key.
using InvokeArguments = std::variant<wire::Value, std::vector<std::uint8_t>>;

struct Invocation {
  std::string command;
  InvokeArguments arguments;
  Responder respond;
};

// Delivers a named event with a text payload to every page; callable from any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& event, const std::string& payload) = 0;
};

}  // namespace quorvel::app
