#include "shell/page_object.hpp"

#include "shell_call/call.hpp"

namespace quorvel::shell {
namespace {

// Rejections are always plain values (the command's error value, or a text), never Error
// objects: the page shows them as they are. Handlers are registered before the host is told,
// so an event that follows `listen` at once is not lost.
constexpr std::string_view script = R"JS((() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.@HANDLER@;
  if (!channel || Object.prototype.hasOwnProperty.call(window, "__QUORVEL__")) return;
  const post = channel.postMessage.bind(channel);
  const token = "@TOKEN@";
  const listeners = new Map();
  let next_id = 1;
  const text_of = (thrown) => String(thrown && thrown.message !== undefined ? thrown.message : thrown);
  // Binary arguments travel as a list of byte values: the channel would turn a typed array into
  // a plain object.
  const bytes_of = (v) =>
    v instanceof ArrayBuffer ? new Uint8Array(v)
    : ArrayBuffer.isView(v) ? new Uint8Array(v.buffer, v.byteOffset, v.byteLength)
    : null;

  function invoke(cmd, args) {
    const command = String(cmd);
    let sent;
    try {
      const bytes = bytes_of(args);
      let message;
      if (bytes) {
        message = { t: token, c: command, b: Array.from(bytes) };
      } else {
        // Arguments cross as JSON text: what JSON cannot hold never reaches the channel.
        const json = JSON.stringify(args === undefined ? {} : args);
        if (typeof json !== "string") return Promise.reject("invalid args for command " + command + ": not a JSON value");
        message = { t: token, c: command, j: json };
      }
      sent = post(message);
    } catch (thrown) {
      return Promise.reject(text_of(thrown));
    }
    return Promise.resolve(sent).then(
      (reply) => {
        // The shell answers with the JSON text of {ok, value}.
        if (typeof reply !== "string") throw "Command " + command + " ended without an answer";
        let answer;
        try {
          answer = JSON.parse(reply);
        } catch {
          throw @INVALID_ANSWER@;
        }
        if (answer && answer.ok === true) return answer.value;
        if (answer && answer.ok === false) throw answer.value;
        throw "Command " + command + " ended without an answer";
      },
      (thrown) => {
        throw text_of(thrown);
      });
  }

  function listen(name, handler) {
    const event = String(name);
    if (typeof handler !== "function") return Promise.reject("listen needs a handler function");
    const id = next_id++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    const drop = () => {
      const set = listeners.get(event);
      if (set && set.delete(id) && set.size === 0) listeners.delete(event);
    };
    return invoke("plugin:event|listen", { event, handler: id }).then(
      () => () => {
        drop();
        invoke("plugin:event|unlisten", { event, eventId: id }).catch(() => {});
      },
      (refusal) => {
        drop();
        throw refusal;
      });
  }

  function deliver(name, payload) {
    const set = listeners.get(name);
    if (!set) return;
    for (const handler of Array.from(set.values())) {
      try {
        handler({ event: name, payload });
      } catch (thrown) {
        console.error(thrown);
      }
    }
  }

  const host = Object.freeze({ core: Object.freeze({ invoke }), event: Object.freeze({ listen }) });
  Object.defineProperty(window, "__QUORVEL__", { value: host });
  Object.defineProperty(window, "@EVENT_FUNCTION@", { value: deliver });
})();
)JS";

void replace_all(std::string& s, std::string_view what, std::string_view with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
}

}  // namespace

std::string page_object_script(std::string_view token) {
  std::string out(script);
  replace_all(out, "@HANDLER@", message_handler_name);
  replace_all(out, "@TOKEN@", token);
  replace_all(out, "@EVENT_FUNCTION@", event_function_name);
  replace_all(out, "@INVALID_ANSWER@", json_string(invalid_answer_text));
  return out;
}

}  // namespace quorvel::shell
