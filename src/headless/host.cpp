#include "headless/host.hpp"

#include <utility>

#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::headless {
namespace {

std::string answer_line(const std::string& id_json, const app::Reply& reply) {
  std::string line = "{\"id\":" + id_json + (reply.ok ? ",\"ok\":" : ",\"err\":");
  line += reply.json;
  line += '}';
  return line;
}

app::Reply protocol_error(std::string_view reason) {
  std::string json;
  wire::append_string(json, "headless: " + std::string(reason));
  return app::Reply{false, std::move(json)};
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

Host::Host(const app::Dispatcher& dispatcher, std::shared_ptr<LineOutput> out)
    : dispatcher_(dispatcher), out_(std::move(out)), pending_(std::make_shared<Pending>()) {}

void Host::answer(const std::string& id_json, const app::Reply& reply) { out_->write(answer_line(id_json, reply)); }

void Host::handle_line(std::string_view line) {
  if (blank(line)) return;
  auto parsed = wire::parse_value(line, wire::Input::bytes);
  if (!parsed) return answer("null", protocol_error(parsed.error()));
  if (!parsed->is_object()) return answer("null", protocol_error("a request is a JSON object"));

  auto& request = parsed->as_object();
  const std::string id_json = wire::write_value(request.contains("id") ? request.at("id") : wire::Value());
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->second.is_string()) return answer(id_json, protocol_error("\"cmd\" must be a text"));
  auto args = request.find("args");
  wire::Value arguments = args == request.end() ? wire::Value(wire::Object{}) : std::move(args->second);

  {
    std::lock_guard lock(pending_->mutex);
    ++pending_->open;
  }
  app::Invocation invocation{
      cmd->second.as_string(), std::move(arguments),
      [out = out_, pending = pending_, id_json](app::Reply reply) {
        out->write(answer_line(id_json, reply));
        std::lock_guard lock(pending->mutex);
        --pending->open;
        pending->answered.notify_all();
      }};
  // The name is copied before the invocation moves into the dispatcher.
  const std::string name = invocation.command;
  if (!dispatcher_.invoke_handler(std::move(invocation))) {
    answer(id_json, app::not_found_reply(name));
    std::lock_guard lock(pending_->mutex);
    --pending_->open;
  }
}

void Host::wait_for_answers() {
  std::unique_lock lock(pending_->mutex);
  pending_->answered.wait(lock, [&] { return pending_->open == 0; });
}

}  // namespace quorvel::headless
