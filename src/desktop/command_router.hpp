#pragma once
// Where each call of the page goes: refused by the access tables, served by the shell itself
// (event subscriptions), or handed to the program's dispatcher. Every call is answered once.

#include <functional>
#include <string>

#include "desktop/access_control.hpp"
#include "shell_call/call.hpp"
#include "wire/call_arguments.hpp"

namespace quorvel::desktop {

// The program's command handler as the window sees it: true when it knows the command and has
// taken the call (and so answers it), false when the name is none of its commands.
using Dispatcher = std::function<bool(std::string command, wire::InvokeArguments arguments, shell::Reply reply)>;

void route_invocation(const AccessTables& tables, shell::Call call, shell::Reply reply, const Dispatcher& dispatcher);

}  // namespace quorvel::desktop
