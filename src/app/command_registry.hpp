#pragma once
// The program's commands as rows: a row names its command, the arguments it reads (in reading
// order, the first that fails decides), the function that answers it, and where it runs. Each
// area keeps the rows of its commands in its own file, so a command is added with its row:
//
//   {"login", {{"username", ArgumentType::text}, {"password", ArgumentType::text}}, login}
//
// The registry gathers the rows of every area; the dispatcher answers the names it holds and
// leaves every other name to the front end ("Command {} not found").
//
// A command function takes the application handle and its arguments (already read by the row's
// specs) and gives its result as JSON text, or one error text for the page. It never answers the
// call itself: the dispatcher does, exactly once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/argument_type.hpp"
#include "app/command_arguments.hpp"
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

// `inline_call` commands run on the caller's thread inside the dispatcher and must never block;
// `task` commands run on the runtime's pool.
enum class Runs { inline_call, task };

struct CommandRow {
  std::string_view name;
  std::vector<ArgumentSpec> arguments;
  CommandFunction function;
  Runs runs = Runs::task;
};

class CommandRegistry {
 public:
  // A row without a function, a name already registered or an argument key given twice is a
  // programming error (std::logic_error).
  CommandRegistry& add(CommandRow row);
  CommandRegistry& add(std::vector<CommandRow> rows);

  // The row named exactly `name` (byte for byte, case-sensitive), or nullptr.
  const CommandRow* find(std::string_view name) const;

 private:
  std::vector<CommandRow> rows_;
};

}  // namespace quorvel::app
