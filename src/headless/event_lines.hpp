#pragma once
// Events as output lines: {"event":NAME,"payload":PAYLOAD}, the payload being the event's text as a
// JSON string, as the page would receive it.

#include <memory>

#include "app/invocation.hpp"
#include "headless/line_output.hpp"

namespace quorvel::headless {

class EventLines : public app::EventSink {
 public:
  explicit EventLines(std::shared_ptr<LineOutput> out) : out_(std::move(out)) {}
  void emit(const std::string& event, const std::string& payload) override;

 private:
  std::shared_ptr<LineOutput> out_;
};

}  // namespace quorvel::headless
