#include "headless/host.hpp"

#include <optional>
#include <string>
#include <utility>

#include "wire/call_arguments.hpp"
#include "wire/json_writer.hpp"
#include "wire/lexer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::headless {
namespace {

// The answer when memory has run out, written without asking for more.
constexpr std::string_view kNoMemoryJson = "\"kein Speicher\"";

void write_answer(LineOutput& out, std::string_view id_json, bool ok, std::string_view json) noexcept {
  out.write({"{\"id\":", id_json, ok ? ",\"ok\":" : ",\"err\":", json, "}"});
}

app::Reply protocol_error(std::string_view reason) {
  std::string json;
  wire::append_string(json, "headless: " + std::string(reason));
  return app::Reply{false, std::move(json)};
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// The JSON text of the member `key` of `object`, a whole JSON object already known to parse, as
// the text wrote it; the last one when the key repeats, as the parsed value keeps it.
std::optional<std::string_view> raw_member(std::string_view object, std::string_view key) {
  wire::Lexer lexer(object, wire::Input::bytes);
  lexer.skip_whitespace();
  lexer.bump();  // the opening brace
  std::optional<std::string_view> found;
  std::string scratch;
  for (bool first = true;;) {
    if (lexer.next_key(first) != 1) return found;
    std::string_view name;
    if (!lexer.read_string(scratch, name) || !lexer.read_colon()) return found;
    lexer.skip_whitespace();
    const std::size_t begin = lexer.offset();
    if (!lexer.skip_value()) return found;
    if (name == key) found = object.substr(begin, lexer.offset() - begin);
  }
}

// The id's JSON text when memory ran out before the line was read through: found by the lexer
// alone, which asks for no memory for a key as short as "id"; "null" when it cannot be found.
std::string_view id_without_memory(std::string_view line) noexcept {
  try {
    return raw_member(line, "id").value_or("null");
  } catch (...) {
    return "null";
  }
}

// A request line: an object whose "args" member is read as call arguments (byte arrays packed,
// so that a file of many megabytes costs a byte per byte), every other member as a free value.
struct RequestLine {
  wire::Object members;
  std::optional<wire::CallArguments> args;
};

// The same steps and error texts as parse_value; a line that is no object is no request.
Result<RequestLine> read_request_line(std::string_view line) {
  wire::Lexer lx(line, wire::Input::bytes);
  if (lx.skip_whitespace() != '{') {
    auto parsed = wire::parse_value(line, wire::Input::bytes);
    return Err{parsed ? std::string("a request is a JSON object") : parsed.error()};
  }
  RequestLine request;
  const auto fail = [&]() -> Result<RequestLine> { return Err{lx.error_text()}; };
  if (!lx.enter()) return fail();
  lx.bump();
  bool first = true;
  std::string key;
  for (;;) {
    const int more = lx.next_key(first);
    if (more < 0) return fail();
    if (more == 0) break;
    if (!lx.read_string(key) || !lx.read_colon()) return fail();
    if (key == "args") {
      request.args.emplace();
      if (!wire::read_call_arguments(lx, *request.args)) return fail();
      continue;
    }
    wire::Value member;
    if (!wire::read_free_value(lx, member)) return fail();
    request.members.insert_or_assign(key, std::move(member));
  }
  lx.bump();  // '}'
  lx.leave();
  if (!lx.finish()) return fail();
  return request;
}

}  // namespace

Host::Host(const app::Dispatcher& dispatcher, std::shared_ptr<LineOutput> out)
    : dispatcher_(dispatcher), out_(std::move(out)), pending_(std::make_shared<Pending>()) {}

void Host::answer(std::string_view id_json, const app::Reply& reply) noexcept {
  write_answer(*out_, id_json, reply.ok, reply.json);
}

void Host::handle_line(std::string_view line) noexcept {
  if (blank(line)) return;
  std::string_view id_json = "null";
  try {
    auto parsed = read_request_line(line);
    if (!parsed) return answer(id_json, protocol_error(parsed.error()));
    id_json = raw_member(line, "id").value_or("null");

    auto& request = parsed->members;
    auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->second.is_string()) return answer(id_json, protocol_error("\"cmd\" must be a text"));
    wire::InvokeArguments arguments = parsed->args ? wire::InvokeArguments(std::move(*parsed->args))
                                                  : wire::InvokeArguments(wire::Value(wire::Object{}));

    app::Invocation invocation{
        cmd->second.as_string(), std::move(arguments),
        [out = out_, pending = pending_, id = std::string(id_json)](app::Reply reply) noexcept {
          write_answer(*out, id, reply.ok, reply.json);
          std::lock_guard lock(pending->mutex);
          --pending->open;
          pending->answered.notify_all();
        }};
    // The name is copied before the invocation moves into the dispatcher.
    const std::string name = invocation.command;
    {
      std::lock_guard lock(pending_->mutex);
      ++pending_->open;
    }
    if (dispatcher_.invoke_handler(std::move(invocation))) return;  // answered exactly once, now or later
    {
      std::lock_guard lock(pending_->mutex);
      --pending_->open;
    }
    answer(id_json, app::not_found_reply(name));
  } catch (...) {
    // Memory ran out before the request reached the dispatcher: it is answered here, and only here,
    // under its id whenever the line gives one.
    if (id_json == "null") id_json = id_without_memory(line);
    write_answer(*out_, id_json, false, kNoMemoryJson);
  }
}

void Host::wait_for_answers() {
  std::unique_lock lock(pending_->mutex);
  pending_->answered.wait(lock, [&] { return pending_->open == 0; });
}

}  // namespace quorvel::headless
