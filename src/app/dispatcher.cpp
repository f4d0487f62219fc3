#include "app/dispatcher.hpp"

#include <cstdio>
#include <exception>
#include <utility>

#include "app/dispatch_texts.hpp"
#include "app/wipe.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::app {
namespace {

Reply error_reply(std::string_view text) {
  Reply reply{false, {}};
  wire::append_string(reply.json, text);
  return reply;
}

// Reads the arguments, runs the command and answers the call: the whole life of one call once its
// command is known. Arguments may carry a password, so their texts are wiped once answered.
void run_command(const AppHandle& app, const CommandSpec& command, const CommandFunction& function,
                 Invocation& invocation) {
  Reply reply;
  try {
    auto arguments = CommandArguments::read(invocation.arguments, command);
    if (!arguments) {
      reply = error_reply(arguments.error());
    } else {
      auto outcome = function(app, *arguments);
      reply = outcome ? Reply{true, std::move(outcome).value().text} : error_reply(outcome.error());
    }
  } catch (const std::exception& e) {
    // A broken invariant ends the command, but the page still gets its one answer.
    std::fprintf(stderr, "quorvel: command %.*s ended by an internal error: %s\n",
                 static_cast<int>(command.name.size()), command.name.data(), e.what());
    reply = error_reply("interner Fehler");
  }
  if (auto* json = std::get_if<wire::Value>(&invocation.arguments)) wipe_texts(*json);
  invocation.respond(std::move(reply));
}

}  // namespace

Dispatcher::Dispatcher(AppHandle app, CommandRegistry registry)
    : app_(std::move(app)), registry_(std::make_shared<const CommandRegistry>(std::move(registry))) {}

bool Dispatcher::invoke_handler(Invocation invocation) const {
  const CommandSpec* command = find_command(invocation.command);
  if (command == nullptr) return false;
  const CommandFunction* function = registry_->find(*command);
  if (function == nullptr) return false;

  if (command->runs == Runs::inline_call) {
    run_command(app_, *command, *function, invocation);
    return true;
  }
  // The task holds the registry and the application alive for as long as it runs.
  app_.runtime().spawn([app = app_, registry = registry_, command, function,
                        invocation = std::move(invocation)]() mutable {
    run_command(app, *command, *function, invocation);
  });
  return true;
}

Reply not_found_reply(std::string_view command) { return error_reply(command_not_found_text(command)); }

}  // namespace quorvel::app
