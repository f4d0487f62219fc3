#pragma once
// Reading a command's arguments out of the page's JSON, by the command's argument specs.
//
// The dispatcher reads every argument of a command before the command runs, in the specs' order;
// the first one that cannot be read refuses the call. The command then takes the values by key:
//
//   const std::string& user = args.text("username");
//
// Asking for a key or type that the command does not declare is a programming error (it throws
// std::logic_error, which ends the task).

#include <any>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/argument_type.hpp"
#include "base/result.hpp"
#include "wire/call_arguments.hpp"
#include "wire/value.hpp"

namespace quorvel::app {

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

  // All arguments of `command` by its specs, or the refusal text of the first that cannot be read.
  // Packed byte arrays are moved out of `arguments`. The specs must outlive the arguments.
  static Result<CommandArguments> read(wire::InvokeArguments& arguments, std::string_view command,
                                       std::span<const ArgumentSpec> specs);
  static Result<CommandArguments> read(wire::InvokeArguments&& arguments, std::string_view command,
                                       std::span<const ArgumentSpec> specs) {
    return read(arguments, command, specs);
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
  const std::vector<std::uint8_t>& bytes(std::string_view key) const { return get<std::vector<std::uint8_t>>(key); }
  const wire::Value& any(std::string_view key) const { return get<wire::Value>(key); }

  // The value by its C++ type: a plain type of ArgumentValue, or the record that was declared
  // with argument<T>. Also for code that fills a record from its member table.
  template <class T>
  const T& get(std::string_view key) const {
    const T* value = nullptr;
    if constexpr (argument_type_of<T>() == ArgumentType::record) {
      if (const auto* held = std::get_if<std::any>(&find(key))) value = std::any_cast<T>(held);
    } else {
      value = std::get_if<T>(&find(key));
    }
    if (value == nullptr) undeclared(key);
    return *value;
  }

 private:
  const ArgumentValue& find(std::string_view key) const;
  [[noreturn]] static void undeclared(std::string_view key);

  std::vector<std::pair<std::string_view, ArgumentValue>> values_;
};

}  // namespace quorvel::app
