#pragma once
// The meeting point of the window (or the headless host) and the command dispatcher.
// A front end turns each call of the page into an Invocation; the dispatcher answers it exactly
// once through `respond`, which may be called from any thread.

#include <functional>
#include <string>

#include "wire/call_arguments.hpp"

namespace quorvel::app {

// How a call was answered. `json` is compact JSON text: the command's result when `ok`, else the
// error value that rejects the call (for every command of ours, a JSON string). The answer travels
// as text because records are written with their members in declaration order, which a free
// `wire::Value` (keys in byte order) cannot hold.
struct Reply {
  bool ok = false;
  std::string json;
};

using Responder = std::function<void(Reply)>;

struct Invocation {
  std::string command;
  wire::InvokeArguments arguments;
  Responder respond;
};

// Delivers a named event with a text payload to every page; callable from any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& event, const std::string& payload) = 0;
};

}  // namespace quorvel::app
