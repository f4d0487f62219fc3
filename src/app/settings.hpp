#pragma once
// What the program is told at start: where the services are and the key it shows them.
//
// Each setting comes from its environment variable when that is set and not empty, else from the
// settings file `settings.conf` in the configuration folder (lines `NAME=value`, the names being
// those of the environment variables; `#` starts a comment line). A setting given nowhere stays
// empty: the start goes on, and whatever needs it fails with its own error.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/secret_text.hpp"
#include "identity/identity_client.hpp"
#include "platform/environment.hpp"

namespace quorvel::app {

struct Settings {
  std::string miravex_url;   // QUORVEL_MIRAVEX_URL: base URL of the identity and gateway server
  std::string miravex_addr;  // QUORVEL_MIRAVEX_ADDR: the fixed address its host name resolves to
  SecretText app_key;        // QUORVEL_APP_KEY: the application key; never logged or shown
  std::string solvarin_url;  // QUORVEL_SOLVARIN_URL: base URL of the accounting service
  std::string orbentis_url;  // QUORVEL_ORBENTIS_URL: base URL of the second accounting service
  std::string update_url;    // QUORVEL_UPDATE_URL: the update endpoint
  std::string update_pubkey; // QUORVEL_UPDATE_PUBKEY: the public key that update packages are signed with

  // For tests and the local development stack only.
  std::uint16_t miravex_port = 443;  // QUORVEL_MIRAVEX_PORT: port of the fixed address
  std::string extra_ca;              // QUORVEL_EXTRA_CA: a PEM file of trust anchors added to the built-in ones
};

// The settings and what was wrong while reading them. Problems never hold a setting's value.
struct LoadedSettings {
  Settings settings;
  std::vector<std::string> problems;
};

// The settings file inside a configuration folder.
std::filesystem::path settings_file(const std::filesystem::path& config_folder);

// Reads the settings from `env` over the file (when there is one; a missing file is no problem).
LoadedSettings load_settings(const platform::Environment& env, const std::optional<std::filesystem::path>& file);

// The settings of this process: its environment over the file in its configuration folder.
LoadedSettings load_process_settings();

// The settings a sign-in cannot do without: the identity server's URL and address, the
// application key and the accounting service's URL.
inline constexpr std::string_view kIdentitySettings[] = {"QUORVEL_MIRAVEX_URL", "QUORVEL_MIRAVEX_ADDR", "QUORVEL_APP_KEY"};
inline constexpr std::string_view kRequiredSettings[] = {"QUORVEL_MIRAVEX_URL", "QUORVEL_MIRAVEX_ADDR", "QUORVEL_APP_KEY",
                                                         "QUORVEL_SOLVARIN_URL"};

// Whether the setting `name` has a value (a port always has one).
bool is_set(const Settings& settings, std::string_view name);

// The names of `names` that have no value, in their order.
std::vector<std::string_view> unset_settings(const Settings& settings, std::span<const std::string_view> names);

// Every line the start reports about the settings: the problems, then each required setting that
// has no value, by name.
std::vector<std::string> settings_report(const LoadedSettings& loaded);

// What a command that needs the setting `name` says when it has no value, e.g.
// "QUORVEL_MIRAVEX_ADDR ist nicht gesetzt (Umgebung oder settings.conf)". Names, never values.
std::string not_set_text(std::string_view name);

// What the identity clients need of the settings; unusable, naming the first identity setting
// without a value, when one has none.
identity::IdentityConfig identity_config(const Settings& settings);

}  // namespace quorvel::app
