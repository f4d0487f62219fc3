#include "commands/current_user.hpp"

#include "app/json_string.hpp"

namespace quorvel::commands {

app::CommandOutcome current_user(const app::AppHandle& app, const app::CommandArguments&) {
  const auto user = app.auth_state().current_user();
  if (!user) return app::json_null();
  std::string json = "{\"username\":" + app::json_string(user->username) + ",\"groups\":[";
  for (std::size_t i = 0; i < user->groups.size(); ++i) {
    if (i > 0) json += ',';
    json += app::json_string(user->groups[i]);
  }
  json += "]}";
  return app::JsonText{std::move(json)};
}

}  // namespace quorvel::commands
