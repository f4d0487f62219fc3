#include "app/dispatcher.hpp"

#include <exception>
#include <utility>

#include "app/dispatch_texts.hpp"
#include "base/error_line.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::app {
namespace {

Reply error_reply(std::string_view text) {
  Reply reply{false, {}};
  wire::append_string(reply.json, text);
  return reply;
}

// The answer when memory has run out: its JSON text fits inside the string object itself, so
// building it never asks for memory and cannot fail.
constexpr std::string_view kNoMemoryJson = "\"kein Speicher\"";
static_assert(kNoMemoryJson.size() <= 15, "must fit the inline buffer of std::string");

Reply no_memory_reply() noexcept { return Reply{false, std::string(kNoMemoryJson)}; }

// "interner Fehler" when it can still be built.
Reply internal_error_reply() noexcept {
  try {
    return error_reply("interner Fehler");
  } catch (...) {
    return no_memory_reply();
  }
}

// Hands the answer over; a responder that fails is reported, never retried (it may have answered).
void answer(Invocation& invocation, Reply reply) noexcept {
  try {
    invocation.respond(std::move(reply));
  } catch (const std::exception& e) {
    write_error_line({"quorvel: an answer could not be delivered: ", e.what()});
  } catch (...) {
    write_error_line({"quorvel: an answer could not be delivered"});
  }
}

// Reads the arguments, runs the command and answers the call: the whole life of one call once its
// command is known. Arguments may carry a password, so their texts are wiped once answered.
// Whatever fails on the way, the call gets its one answer.
void run_command(const AppHandle& app, const CommandRow& command, Invocation& invocation) noexcept {
  Reply reply;
  try {
    auto arguments = CommandArguments::read(invocation.arguments, command.name, command.arguments);
    if (!arguments) {
      reply = error_reply(arguments.error());
    } else {
      auto outcome = command.function(app, *arguments);
      reply = outcome ? Reply{true, std::move(outcome).value().text} : error_reply(outcome.error());
    }
  } catch (const std::exception& e) {
    // A broken invariant ends the command, but the page still gets its one answer.
    write_error_line({"quorvel: command ", command.name, " ended by an internal error: ", e.what()});
    reply = internal_error_reply();
  } catch (...) {
    write_error_line({"quorvel: command ", command.name, " ended by an internal error"});
    reply = internal_error_reply();
  }
  if (auto* json = std::get_if<wire::Value>(&invocation.arguments)) wipe_texts(*json);
  if (auto* call = std::get_if<wire::CallArguments>(&invocation.arguments)) wipe_texts(call->value);
  answer(invocation, std::move(reply));
}

}  // namespace

Dispatcher::Dispatcher(AppHandle app, CommandRegistry registry)
    : app_(std::move(app)), registry_(std::make_shared<const CommandRegistry>(std::move(registry))) {}

bool Dispatcher::invoke_handler(Invocation invocation) const noexcept {
  const CommandRow* command = registry_->find(invocation.command);
  if (command == nullptr) return false;

  if (command->runs == Runs::inline_call) {
    run_command(app_, *command, invocation);
    return true;
  }
  // The call is held where this function can still reach it: when no task can be made for it,
  // it is answered here. The task holds the registry and the application alive while it runs.
  std::shared_ptr<Invocation> call;
  try {
    call = std::make_shared<Invocation>();
  } catch (...) {
    answer(invocation, no_memory_reply());
    return true;
  }
  *call = std::move(invocation);
  try {
    if (app_.runtime().spawn([app = app_, registry = registry_, command, call] { run_command(app, *command, *call); })) {
      return true;
    }
  } catch (...) {
    // The task could not be made; nothing ran.
  }
  if (auto* json = std::get_if<wire::Value>(&call->arguments)) wipe_texts(*json);
  answer(*call, no_memory_reply());
  return true;
}

Reply not_found_reply(std::string_view command) { return error_reply(command_not_found_text(command)); }

}  // namespace quorvel::app
