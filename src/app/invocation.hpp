#pragma once
// The meeting point of the window (or the headless host) and the command dispatcher.
// A front end turns each call of the page into an Invocation; the dispatcher answers it exactly
// once through `respond`, which may be called from any thread.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "wire/call_arguments.hpp"
#include "wire/value.hpp"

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

// The page sends its arguments as a JSON object: the front ends read its text as CallArguments
// (byte arrays packed), in-process callers may hand a free value. A raw byte payload is possible
// in the shell's protocol and refused by every command that reads a key.
using InvokeArguments = std::variant<wire::Value, std::vector<std::uint8_t>, wire::CallArguments>;

// The JSON arguments as one free value (packed byte arrays unpacked), or null for a raw payload.
inline wire::Value arguments_value(const InvokeArguments& arguments) {
  if (const auto* value = std::get_if<wire::Value>(&arguments)) return *value;
  if (const auto* call = std::get_if<wire::CallArguments>(&arguments)) return wire::unpacked_value(*call);
  return wire::Value();
}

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
