#pragma once
// The clients of the two services as the commands build them from the settings, anew for every
// command call.

#include "app/app_handle.hpp"
#include "app/settings.hpp"
#include "backend/accounting_client.hpp"
#include "identity/identity_client.hpp"

namespace quorvel::commands {

inline identity::IdentityConfig identity_config(const app::AppHandle& app) {
  const auto& s = app.settings();
  const auto unset = app::unset_settings(s, app::kIdentitySettings);
  return {s.miravex_url, s.miravex_addr, s.miravex_port, std::string(s.app_key.reveal()), s.extra_ca,
          unset.empty() ? std::string() : app::not_set_text(unset.front())};
}

// Over the process-wide session slots.
inline backend::AccountingClient accounting_client(const app::AppHandle& app) {
  const auto& s = app.settings();
  const auto unset_text = [&](std::string_view name) {
    return app::is_set(s, name) ? std::string() : app::not_set_text(name);
  };
  return backend::AccountingClient({s.orbentis_url, s.solvarin_url, s.extra_ca, unset_text("QUORVEL_ORBENTIS_URL"),
                                    unset_text("QUORVEL_SOLVARIN_URL")});
}

}  // namespace quorvel::commands
