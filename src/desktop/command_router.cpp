#include "desktop/command_router.hpp"

#include <string_view>

namespace quorvel::desktop {
namespace {

shell::Answer not_found(std::string_view command) {
  return shell::rejection("Command " + std::string(command) + " not found");
}

// The shell's own commands that this host offers. Subscriptions live in the page object, which
// registers a handler before asking, so the host keeps no list: events go to every page and the
// page object hands them to the handlers of their name.
void serve_shell_command(const shell::Call& call, const shell::Reply& reply) {
  if (call.command == "plugin:event|listen" || call.command == "plugin:event|unlisten") {
    reply({true, "null"});
    return;
  }
  reply(not_found(call.command));
}

}  // namespace

void route_invocation(const AccessTables& tables, shell::Call call, shell::Reply reply, const Dispatcher& dispatcher) {
  const Caller caller{.own_page = call.own_page, .window = call.window, .webview = call.window};
  const auto route = route_call(tables, call.command, caller);
  if (!route) {
    reply(shell::rejection(route.error()));
    return;
  }
  if (*route == Route::shell) {
    serve_shell_command(call, reply);
    return;
  }
  // The dispatcher drops a call it does not know without answering it; keep a way to answer.
  shell::Reply fallback = reply;
  const std::string command = call.command;
  if (!dispatcher || !dispatcher(std::move(call.command), std::move(call.arguments), std::move(reply))) {
    fallback(not_found(command));
  }
}

}  // namespace quorvel::desktop
