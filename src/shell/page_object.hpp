#pragma once
// The script that installs the page object `window.__QUORVEL__` at document start:
//   core.invoke(cmd, args) -> Promise   resolves with the result, rejects with the plain value
//   event.listen(name, handler) -> Promise<unlisten>   handler gets {event, payload}

#include <string>
#include <string_view>

namespace quorvel::shell {

// Name of the script message handler the page object posts to.
inline constexpr std::string_view message_handler_name = "quorvel";
// Name of the page function the shell calls to deliver an event (arguments `name`, `payload`).
inline constexpr std::string_view event_function_name = "__QUORVEL_EVENT__";

// What a call rejects with when the command's answer is no JSON text.
inline constexpr std::string_view invalid_answer_text = "the command answered with invalid JSON";

// `token` is a random value that only this script learns; the shell accepts calls that carry it,
// which is how it tells calls of its own page object from those of any other frame.
std::string page_object_script(std::string_view token);

}  // namespace quorvel::shell
