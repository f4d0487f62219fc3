#pragma once
// Which command function answers which command of the table.
//
// A command function takes the application handle and its arguments (already read by the table)
// and gives its result as JSON text, or one error text for the page. It never answers the call
// itself: the dispatcher does, exactly once. Adding a command is a function and one line in the
// registry of src/commands:
//
//   registry.add("current_user", current_user);
//
// A command of the table without a function is unknown to the page ("Command {} not found").

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "app/command_arguments.hpp"
#include "app/command_table.hpp"
#include "base/result.hpp"

namespace quorvel::app {

class AppHandle;

// Compact JSON text, as it goes to the page.
struct JsonText {
  std::string text;
  bool operator==(const JsonText&) const = default;
};

inline JsonText json_null() { return JsonText{"null"}; }

// The result, or the error text that rejects the call.
using CommandOutcome = Result<JsonText, std::string>;

using CommandFunction = std::function<CommandOutcome(const AppHandle& app, const CommandArguments& args)>;

class CommandRegistry {
 public:
  // `name` must be a command of the table and not yet registered; anything else is a
  // programming error (std::logic_error).
  CommandRegistry& add(std::string_view name, CommandFunction function);

  // The function of a command, or nullptr when none is registered.
  const CommandFunction* find(const CommandSpec& command) const;

 private:
  std::array<CommandFunction, command_count> functions_;
};

}  // namespace quorvel::app
