#include "desktop/window_dispatcher.hpp"

namespace quorvel::desktop {

Dispatcher window_dispatcher(app::Dispatcher dispatcher) {
  return [dispatcher = std::move(dispatcher)](std::string command, wire::InvokeArguments arguments,
                                              shell::Reply reply) {
    return dispatcher.invoke_handler(app::Invocation{
        .command = std::move(command),
        .arguments = std::move(arguments),
        .respond = [reply = std::move(reply)](app::Reply answer) { reply({answer.ok, std::move(answer.json)}); },
    });
  };
}

}  // namespace quorvel::desktop
