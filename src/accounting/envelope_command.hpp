#pragma once
// Accounting commands of one shape, each a row of one generic command: the arguments fill the
// request record member by member, the record goes sealed to the row's path, the opened reply is
// read as the reply record, and the page receives it whole, only its one list, or null.
//
//   envelope_command<StatusReq, MutResp>("bestellungen_status", "/api/modules/bestellungen/status")
//   envelope_command<EmptyRequest, HistResp>("auslagen_historie", "/api/auslagen/historie", &HistResp::entries)
//   envelope_command<KopfReq>("auslagen_kopf", "/api/auslagen/kopf", drop_reply)
//
// The request record is the row's argument table: each member is read from the argument of the same
// name in camelCase (`pos_id` the argument `posId`), as the member's type, in the members' order.
// The row runs as every accounting command does (session check first); after a 401 the same sealed
// bytes go once more, and a reply that does not open or read rejects the call with the parser's
// text.

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/command_arguments.hpp"
#include "accounting/accounting_command.hpp"
#include "wire/record.hpp"
#include "wire/value.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::accounting {

// The request of a command without arguments: the empty object "{}".
struct EmptyRequest {};

// The last column of a row whose reply must open and be JSON, whatever it holds, and is then
// dropped: the page receives null.
struct DropReply {};
inline constexpr DropReply drop_reply{};

}  // namespace quorvel::accounting

namespace quorvel::wire {

template <>
struct Wire<accounting::EmptyRequest> {
  static constexpr std::string_view name = "EmptyRequest";
  static constexpr auto members = std::tuple<>{};
};

}  // namespace quorvel::wire

namespace quorvel::accounting {
namespace detail {

// The argument key of a request member: snake_case to camelCase.
std::string argument_key(std::string_view member_key);

// The arguments that fill a request record: one per member, in the members' order.
template <class Request>
std::vector<app::ArgumentSpec> request_arguments() {
  std::vector<app::ArgumentSpec> arguments;
  std::apply(
      [&](const auto&... m) {
        (arguments.push_back(
             app::argument<std::remove_cvref_t<decltype(std::declval<Request>().*(m.field))>>(argument_key(m.key))),
         ...);
      },
      wire::Wire<Request>::members);
  return arguments;
}

template <class Request>
Request request_from(const app::CommandArguments& args, const std::vector<std::string>& keys) {
  Request request;
  std::size_t i = 0;
  std::apply(
      [&](const auto&... m) {
        ((request.*(m.field) = args.get<std::remove_cvref_t<decltype(request.*(m.field))>>(keys[i++])), ...);
      },
      wire::Wire<Request>::members);
  return request;
}

template <class Reply>
Result<Reply> read_reply(std::string_view text) {
  if constexpr (std::is_same_v<Reply, wire::Value>) {
    return wire::parse_value(text);
  } else {
    return wire::read_json<Reply>(text);
  }
}

template <class Request, class Reply, class Answer>
AccountingCommand make_envelope_command(std::string_view name, std::string path, Answer answer) {
  auto arguments = request_arguments<Request>();
  std::vector<std::string> keys;
  for (const auto& argument : arguments) keys.push_back(argument.key);
  auto call = [keys = std::move(keys), path = std::move(path), answer](
                  const AccountingAccess& access,
                  const app::CommandArguments& args) -> Result<app::JsonText, identity::AuthError> {
    auto reply = access.client.post_encrypted<Reply>(backend::Backend::Solvarin, path,
                                                     wire::write_json(request_from<Request>(args, keys)),
                                                     [](std::string_view text) { return read_reply<Reply>(text); });
    if (!reply) return Err{std::move(reply).error()};
    return answer(*reply);
  };
  return {name, std::move(arguments), std::move(call)};
}

}  // namespace detail

// A command that answers the reply record whole.
template <wire::Record Request, wire::Record Reply>
AccountingCommand envelope_command(std::string_view name, std::string path) {
  return detail::make_envelope_command<Request, Reply>(
      name, std::move(path), [](const Reply& reply) { return app::JsonText{wire::write_json(reply)}; });
}

// A command that answers only the reply's list `member`, as a JSON array.
template <wire::Record Request, wire::Record Reply, wire::Record Element>
AccountingCommand envelope_command(std::string_view name, std::string path, std::vector<Element> Reply::*member) {
  return detail::make_envelope_command<Request, Reply>(
      name, std::move(path), [member](const Reply& reply) { return app::JsonText{wire::write_json(reply.*member)}; });
}

// A command whose reply must open and be JSON, and answers null.
template <wire::Record Request>
AccountingCommand envelope_command(std::string_view name, std::string path, DropReply) {
  return detail::make_envelope_command<Request, wire::Value>(name, std::move(path),
                                                             [](const wire::Value&) { return app::json_null(); });
}

}  // namespace quorvel::accounting
