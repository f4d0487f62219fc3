#pragma once
// The one read-only record the window program runs with, built once at start.

#include <string>

#include "desktop/access_control.hpp"
#include "desktop/host_config.hpp"
#include "desktop/page_files.hpp"

namespace quorvel::desktop {

struct AppContext {
  WindowConfig window;
  std::string policy;
  AccessTables access;
  PageFiles pages;
};

AppContext build_app_context(PageFiles pages);

// Builds the context on a thread of its own with an 8 MiB stack and waits for it. Fails with
// "unable to create thread with 8MiB stack: ..." when the thread cannot be started.
Result<AppContext> build_app_context_on_thread(PageFiles pages);

}  // namespace quorvel::desktop
