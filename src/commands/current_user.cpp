#include "commands/current_user.hpp"

#include "wire/user.hpp"

namespace quorvel::commands {

app::CommandOutcome current_user(const app::AppHandle& app, const app::CommandArguments&) {
  const auto user = app.auth_state().current_user();
  if (!user) return app::json_null();
  return app::JsonText{wire::write_json(*user)};
}

std::vector<app::CommandRow> session_commands() { return {{"current_user", {}, current_user, app::Runs::inline_call}}; }

}  // namespace quorvel::commands
