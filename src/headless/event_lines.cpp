/*
 * Writes an event as one JSON object in a single call; a payload that is itself JSON becomes a
 * string.
 */
#include "headless/event_lines.hpp"

#include "wire/json_writer.hpp"

namespace quorvel::headless {

void EventLines::emit(const std::string& event, const std::string& payload) {
  std::string name;
  wire::append_string(name, event);
  std::string text;
  wire::append_string(text, payload);
  out_->write({"{\"event\":", name, ",\"payload\":", text, "}"});
}

}  // namespace quorvel::headless
