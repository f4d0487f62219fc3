#pragma once
// Commands of one shape: confirm the accounting session, send one sealed request record, hand
// the opened reply (or a part of it) to the page. Each such command is a table row, not a
// function of its own:
//
//   inline constexpr EnvelopeCommand<MonatReq, OpenResp> open_month{
//       "/api/auslagen/open", [](const app::CommandArguments& a) { return MonatReq{a.u32("jahr"), a.text("monat")}; },
//       whole_reply<OpenResp>};
//
//   registry.add("auslagen_open", envelope_command(expenses::open_month));
//
// Header-only, so that the area libraries (orders, expenses) can hold their rows without linking
// the command registry, which links them.

#include <string>
#include <string_view>
#include <type_traits>

#include "app/command_arguments.hpp"
#include "app/command_registry.hpp"
#include "backend/accounting_client.hpp"
#include "commands/service_access.hpp"
#include "identity/auth_error.hpp"
#include "wire/record.hpp"
#include "wire/value.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::commands {

// A request whose sealed body is the empty object "{}" instead of a record.
struct EmptyObject {};

// A reply that must open and be JSON, whatever it holds: `wire::Value`.
template <class Request, class Reply>
struct EnvelopeCommand {
  std::string_view path;  // below the service's base URL, beginning with "/"
  Request (*request)(const app::CommandArguments& args);
  app::JsonText (*answer)(const Reply& reply);
};

// Answers for the rows' last column.
template <class Reply>
app::JsonText whole_reply(const Reply& reply) {
  return {wire::write_json(reply)};
}

template <class Reply>
app::JsonText null_answer(const Reply&) {
  return app::json_null();
}

inline EmptyObject no_request(const app::CommandArguments&) { return {}; }

// The session check that opens every order and expense command: the Solvarin session confirmed,
// after at most one silent log-in, or Forbidden.
inline Result<void, identity::AuthError> require_session(const backend::AccountingClient& client) {
  if (!client.ensure_session(backend::Backend::Solvarin)) return Err{identity::AuthError::forbidden()};
  return {};
}

namespace detail {

template <class Request>
std::string request_json(const Request& request) {
  if constexpr (std::is_same_v<Request, EmptyObject>) {
    return "{}";
  } else {
    return wire::write_json(request);
  }
}

template <class Reply>
Result<Reply> read_reply(std::string_view text) {
  if constexpr (std::is_same_v<Reply, wire::Value>) {
    return wire::parse_value(text);
  } else {
    return wire::read_json<Reply>(text);
  }
}

}  // namespace detail

// The row's module operation: the request sent sealed to the row's path, the reply opened and read.
template <class Request, class Reply>
Result<Reply, identity::AuthError> send_envelope(const backend::AccountingClient& client,
                                                 const EnvelopeCommand<Request, Reply>& row, const Request& request) {
  return client.post_encrypted<Reply>(backend::Backend::Solvarin, row.path, detail::request_json(request),
                                      [](std::string_view text) { return detail::read_reply<Reply>(text); });
}

// The row as a command function: arguments (already read) -> session check -> request -> answer.
template <class Request, class Reply>
app::CommandFunction envelope_command(const EnvelopeCommand<Request, Reply>& row) {
  return [row](const app::AppHandle& app, const app::CommandArguments& args) -> app::CommandOutcome {
    const auto client = accounting_client(app);
    if (auto session = require_session(client); !session) return Err{identity::auth_error_text(session.error())};
    auto reply = send_envelope(client, row, row.request(args));
    if (!reply) return Err{identity::auth_error_text(reply.error())};
    return row.answer(*reply);
  };
}

}  // namespace quorvel::commands
