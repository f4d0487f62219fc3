/*
 * Connects the page's commands to the gateway stream and to the sealed actions. A row asks for the
 * identity configuration when its command runs, then calls the handler, which turns a failure into
 * error text for the page. The stored device key is not loaded here: its loader is passed on, and
 * the action or the stream's cycle calls it.
 */
#include "gateway/gateway_commands.hpp"

#include "app/settings.hpp"
#include "base/wipe.hpp"
#include "gateway/gateway_actions.hpp"
#include "gateway/network_stream.hpp"
#include "identity/device_key_store.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::gateway {

app::CommandOutcome start_netz_stream(const app::AppHandle& app, GatewayStream& stream,
                                     identity::IdentityConfig config) {
  // The callback holds its own copy of `app`, since the stream's thread still emits after this
  // call has returned.
  StreamSource source{std::move(config), identity::load_device_key, unix_time_now,
                      [app](const std::string& event, const std::string& payload) { app.emit(event, payload); }};
  // The session names the device signed in now; the store is not read here, on the window's
  // thread, since reading it may wait for the keyring.
  const auto session = app.auth_state().session_device();
  // When a stream already runs, `source` is dropped and the running one keeps the configuration it
  // was started with; only `session` still has an effect.
  auto started = stream.start(app.runtime(), std::move(source), session, process_end());
  if (!started) return Err{std::move(started).error()};
  return app::json_null();
}

app::CommandOutcome app_action(const identity::IdentityConfig& config, const app::CommandArguments& args) {
  auto sent = gateway::app_action({config, identity::load_device_key}, args.any("req"));
  if (!sent) return Err{identity::auth_error_text(sent.error())};
  return app::json_null();
}

app::CommandOutcome ssh_zugang(const identity::IdentityConfig& config, const app::CommandArguments& args) {
  auto key = gateway::ssh_zugang({config, identity::load_device_key}, args.text("host"), args.text("art"),
                                 args.text("name"));
  if (!key) return Err{identity::auth_error_text(key.error())};
  app::JsonText answer;
  wire::append_string(answer.text, *key);
  // The answer holds the key as JSON text by now, so this plain copy can be wiped.
  wipe_text(*key);
  return answer;
}

std::vector<app::CommandRow> gateway_commands(std::shared_ptr<GatewayStream> stream) {
  using app::ArgumentType;
  // Captures nothing, so each row can hold a copy.
  const auto config = [](const app::AppHandle& app) { return app::identity_config(app.settings()); };
  return {
      // Inline: it only starts the stream's thread or tells the running stream whom to follow.
      {"start_netz_stream", {},
       [config, stream](const app::AppHandle& app, const app::CommandArguments&) {
         return start_netz_stream(app, *stream, config(app));
       },
       app::Runs::inline_call},
      {"app_action", {{"req", ArgumentType::any}},
       [config](const app::AppHandle& app, const app::CommandArguments& args) { return app_action(config(app), args); }},
      {"ssh_zugang", {{"host", ArgumentType::text}, {"art", ArgumentType::text}, {"name", ArgumentType::text}},
       [config](const app::AppHandle& app, const app::CommandArguments& args) { return ssh_zugang(config(app), args); }},
  };
}

}  // namespace quorvel::gateway
