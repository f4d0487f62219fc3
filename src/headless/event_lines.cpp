#include "headless/event_lines.hpp"

#include "wire/json_writer.hpp"

namespace quorvel::headless {

void EventLines::emit(const std::string& event, const std::string& payload) {
  std::string line = "{\"event\":";
  wire::append_string(line, event);
  line += ",\"payload\":";
  wire::append_string(line, payload);
  line += '}';
  out_->write(std::move(line));
}

}  // namespace quorvel::headless
