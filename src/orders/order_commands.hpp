#pragma once
// The order commands. Twelve of them share one shape and are rows of one generic command: the
// arguments fill the request record member by member, the record goes sealed to its path below the
// orders path, and the opened reply goes back to the page (whole, or only its one list). The
// thirteenth saves an order document into the Downloads folder.
//
//   envelope_command<StatusReq, MutResp>("bestellungen_status", "/status")
//   envelope_command<ListReq, ListResp>("bestellungen_list", "/list", &ListResp::bestellungen)
//
// Each member of the request record carries the argument of the same name in camelCase (`pos_id`
// the argument `posId`); a row whose record does not match its command's arguments in the command
// table, key for key and type for type, is a programming error (std::logic_error) when it is made.

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/command_arguments.hpp"
#include "app/command_registry.hpp"
#include "backend/accounting_client.hpp"
#include "identity/auth_error.hpp"
#include "orders/order_calls.hpp"
#include "platform/environment.hpp"
#include "wire/record.hpp"

namespace quorvel::orders {

// What an order command reaches: the accounting service, and the environment that names the
// Downloads folder.
struct OrderAccess {
  const backend::AccountingClient& client;
  platform::Environment environment = platform::process_environment();
};

using OrderFunction = std::function<app::CommandOutcome(const OrderAccess& access, const app::CommandArguments& args)>;

struct OrderCommand {
  std::string_view name;
  OrderFunction run;
};

namespace detail {

// The argument key of a request member: snake_case to camelCase.
std::string argument_key(std::string_view member_key);

template <class F>
constexpr app::ArgumentType argument_type_of() {
  using T = app::ArgumentType;
  if constexpr (std::is_same_v<F, std::string>) return T::text;
  else if constexpr (std::is_same_v<F, std::optional<std::string>>) return T::optional_text;
  else if constexpr (std::is_same_v<F, bool>) return T::boolean;
  else if constexpr (std::is_same_v<F, std::int64_t>) return T::i64;
  else if constexpr (std::is_same_v<F, std::vector<std::string>>) return T::texts;
  else if constexpr (std::is_same_v<F, std::vector<wire::CreatePosReq>>) return T::create_pos_list;
  else static_assert(sizeof(F) == 0, "no command argument type carries this member");
}

// Checks the row against the command table; answers the argument keys in member order.
std::vector<std::string> argument_keys(std::string_view command, const std::vector<std::string_view>& member_keys,
                                       const std::vector<app::ArgumentType>& member_types);

template <class Request>
std::vector<std::string> request_argument_keys(std::string_view command) {
  std::vector<std::string_view> keys;
  std::vector<app::ArgumentType> types;
  std::apply(
      [&](const auto&... m) {
        ((keys.push_back(m.key),
          types.push_back(argument_type_of<std::remove_cvref_t<decltype(std::declval<Request>().*(m.field))>>())),
         ...);
      },
      wire::Wire<Request>::members);
  return argument_keys(command, keys, types);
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

template <class Request, class Reply, class Answer>
OrderCommand make_envelope_command(std::string_view name, std::string_view suffix, Answer answer) {
  auto run = [keys = request_argument_keys<Request>(name), suffix, answer](
                 const OrderAccess& access, const app::CommandArguments& args) -> app::CommandOutcome {
    if (auto session = require_session(access.client); !session) {
      return Err{identity::auth_error_text(session.error())};
    }
    auto reply = send<Reply>(access.client, suffix, request_from<Request>(args, keys));
    if (!reply) return Err{identity::auth_error_text(reply.error())};
    return app::JsonText{answer(*reply)};
  };
  return {name, std::move(run)};
}

}  // namespace detail

// A command that answers the reply record whole.
template <wire::Record Request, wire::Record Reply>
OrderCommand envelope_command(std::string_view name, std::string_view suffix) {
  return detail::make_envelope_command<Request, Reply>(name, suffix,
                                                       [](const Reply& reply) { return wire::write_json(reply); });
}

// A command that answers only the reply's list `member`, as a JSON array.
template <wire::Record Request, wire::Record Reply, wire::Record Element>
OrderCommand envelope_command(std::string_view name, std::string_view suffix, std::vector<Element> Reply::*member) {
  return detail::make_envelope_command<Request, Reply>(
      name, suffix, [member](const Reply& reply) { return wire::write_json(reply.*member); });
}

// `bestellungen_dokument`: saves the document `art` of the order `id` into the Downloads folder and
// answers the saved file's full path.
OrderCommand document_command();

}  // namespace quorvel::orders
