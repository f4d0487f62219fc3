#pragma once
// The accounting service's client as the commands build it from the settings, anew for every
// command call.

#include "app/app_handle.hpp"
#include "app/settings.hpp"
#include "backend/accounting_client.hpp"

namespace quorvel::accounting {

// Over the process-wide session slots.
inline backend::AccountingClient accounting_client(const app::AppHandle& app) {
  const auto& s = app.settings();
  const auto unset_text = [&](std::string_view name) {
    return app::is_set(s, name) ? std::string() : app::not_set_text(name);
  };
  return backend::AccountingClient({s.orbentis_url, s.solvarin_url, s.extra_ca, unset_text("QUORVEL_ORBENTIS_URL"),
                                    unset_text("QUORVEL_SOLVARIN_URL")});
}

}  // namespace quorvel::accounting
