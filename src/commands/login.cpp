#include "commands/login.hpp"

#include "accounting/service_client.hpp"
#include "app/settings.hpp"
#include "backend/session_slots.hpp"
#include "base/error_line.hpp"
#include "identity/auth_error.hpp"
#include "identity/device_key_store.hpp"
#include "identity/identity_login.hpp"
#include "platform/known_folders.hpp"
#include "wire/user.hpp"

namespace quorvel::commands {

app::CommandOutcome login(const app::AppHandle& app, const app::CommandArguments& args) {
  const std::string& username = args.text("username");
  const std::string& password = args.text("password");

  const auto config = app::identity_config(app.settings());
  auto client = identity::identity_client(config);
  if (!client) return Err{identity::auth_error_text(client.error())};
  platform::SecretServiceEntry entry(identity::kDeviceKeyService, identity::kDeviceKeyAccount);
  identity::DeviceKeyStore store(entry, platform::config_folder());
  auto session = identity::identity_login(*client, config, store, username, password);
  if (!session) return Err{identity::auth_error_text(session.error())};

  const wire::User user{session->user, session->groups};
  app.auth_state().store(std::move(*session));

  // The accounting service gets the credentials as typed, not the name the identity server
  // confirmed. Its failure leaves the sign-in standing: only the order and expense commands need
  // that session, and they say so themselves.
  auto backend = accounting::accounting_client(app).backend_login(backend::Backend::Solvarin, username, password);
  if (!backend) {
    write_error_line(
        {"Solvarin-Login (Auslagen/Bestellungen) fehlgeschlagen: ", identity::auth_error_debug(backend.error())});
  }
  return app::JsonText{wire::write_json(user)};
}

app::CommandOutcome logout(const app::AppHandle& app, gateway::GatewayStream& stream) {
  if (app.auth_state().take()) {
    // The record is only forgotten when the identity side is usable at all; otherwise nothing
    // beyond the session has changed and the error says why.
    auto client = identity::identity_client(app::identity_config(app.settings()));
    if (!client) return Err{identity::auth_error_text(client.error())};
    (void)identity::forget_device_key();
  }
  // The stream may still be streaming with the key just forgotten: its cycle ends now.
  stream.end_cycle();
  auto& slots = backend::session_slots();
  slots.clear_backend_session(backend::Backend::Solvarin);
  slots.clear_backend_session(backend::Backend::Orbentis);
  return app::json_null();
}

std::vector<app::CommandRow> sign_in_commands(std::shared_ptr<gateway::GatewayStream> stream) {
  using app::ArgumentType;
  return {
      {"login", {{"username", ArgumentType::text}, {"password", ArgumentType::text}}, login},
      {"logout", {},
       [stream](const app::AppHandle& app, const app::CommandArguments&) { return logout(app, *stream); }},
  };
}

}  // namespace quorvel::commands
