#include "commands/current_user.hpp"

#include "wire/user.hpp"

namespace quorvel::commands {

app::CommandOutcome current_user(const app::AppHandle& app, const app::CommandArguments&) {
  const auto user = app.auth_state().current_user();
  if (!user) return app::json_null();
  return app::JsonText{wire::write_json(*user)};
}

}  // namespace quorvel::commands
