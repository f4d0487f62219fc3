#pragma once
// Reading a command's arguments out of the page's JSON, by the command table.
//
// The dispatcher reads every argument of a command before the command runs, in the table's order;
// the first one that cannot be read refuses the call. The command then takes the values by key:
//
//   const std::string& user = args.text("username");
//
// Asking for a key or type that the command's table entry does not declare is a programming error
// (it throws std::logic_error, which ends the task).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/command_table.hpp"
#include "app/invocation.hpp"
#include "base/result.hpp"
#include "wire/kontierung.hpp"
#include "wire/request_bodies.hpp"
#include "wire/value.hpp"

namespace quorvel::app {

// One argument's value, by its ArgumentType (in the same order).
using ArgumentValue = std::variant<std::string,                     // text
                                   std::optional<std::string>,      // optional_text
                                   bool,                            // boolean
                                   std::uint32_t,                   // u32
                                   std::int64_t,                    // i64
                                   std::uint64_t,                   // u64
                                   std::vector<std::string>,        // texts
                                   std::vector<wire::CreatePosReq>, // create_pos_list
                                   wire::Kontierung,                // kontierung
                                   std::vector<std::uint8_t>,       // bytes
                                   wire::Value>;                    // any

// The ArgumentType whose value is held as `T` (an alternative of ArgumentValue).
template <class T>
constexpr ArgumentType argument_type_of() {
  constexpr auto index = []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t found = std::variant_size_v<ArgumentValue>;
    ((std::is_same_v<T, std::variant_alternative_t<I, ArgumentValue>> ? void(found = I) : void()), ...);
    return found;
  }(std::make_index_sequence<std::variant_size_v<ArgumentValue>>{});
  static_assert(index < std::variant_size_v<ArgumentValue>, "no command argument type holds this type");
  return static_cast<ArgumentType>(index);
}

// Reads the argument `spec` of `command`. The error is the complete refusal text
// ("invalid args `{}` for command `{}`: {}"). A packed byte array read as `bytes` is moved out of
// `arguments`, never copied: it may be a whole file.
Result<ArgumentValue> read_command_argument(wire::InvokeArguments& arguments, std::string_view command,
                                            const ArgumentSpec& spec);

class CommandArguments {
 public:
  CommandArguments() = default;
  CommandArguments(CommandArguments&&) = default;
  CommandArguments& operator=(CommandArguments&&) = default;
  ~CommandArguments();  // wipes the texts: one of them may be a password

  // All arguments of `command`, or the refusal text of the first that cannot be read. Packed byte
  // arrays are moved out of `arguments`.
  static Result<CommandArguments> read(wire::InvokeArguments& arguments, const CommandSpec& command);
  static Result<CommandArguments> read(wire::InvokeArguments&& arguments, const CommandSpec& command) {
    return read(arguments, command);
  }

  const std::string& text(std::string_view key) const { return get<std::string>(key); }
  const std::optional<std::string>& optional_text(std::string_view key) const {
    return get<std::optional<std::string>>(key);
  }
  bool boolean(std::string_view key) const { return get<bool>(key); }
  std::uint32_t u32(std::string_view key) const { return get<std::uint32_t>(key); }
  std::int64_t i64(std::string_view key) const { return get<std::int64_t>(key); }
  std::uint64_t u64(std::string_view key) const { return get<std::uint64_t>(key); }
  const std::vector<std::string>& texts(std::string_view key) const { return get<std::vector<std::string>>(key); }
  const std::vector<wire::CreatePosReq>& positions(std::string_view key) const {
    return get<std::vector<wire::CreatePosReq>>(key);
  }
  const wire::Kontierung& kontierung(std::string_view key) const { return get<wire::Kontierung>(key); }
  const std::vector<std::uint8_t>& bytes(std::string_view key) const { return get<std::vector<std::uint8_t>>(key); }
  const wire::Value& any(std::string_view key) const { return get<wire::Value>(key); }

  // The value by its C++ type (an alternative of ArgumentValue), for code that fills a record
  // from its member table.
  template <class T>
  const T& get(std::string_view key) const {
    const T* value = std::get_if<T>(&find(key));
    if (value == nullptr) undeclared(key);
    return *value;
  }

 private:
  const ArgumentValue& find(std::string_view key) const;
  [[noreturn]] static void undeclared(std::string_view key);

  std::vector<std::pair<std::string_view, ArgumentValue>> values_;
};

}  // namespace quorvel::app
