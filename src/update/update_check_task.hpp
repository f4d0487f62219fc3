#pragma once
// The start-up update check: once per process, on a thread of its own, never talking to the page.
// When a newer release is on offer its package is downloaded, verified, and its installer started,
// and the program ends with exit code 0. Anything else leaves at most one line on standard error
// and the program running:
//
//   "Updater nicht verfügbar: {}"           the settings cannot make an updater
//   "Update-Prüfung fehlgeschlagen: {}"     the endpoint, its answer or the manifest failed
//   "Update-Installation fehlgeschlagen: {}" download, signature, writing or starting failed

#include <string>

#include "platform/environment.hpp"
#include "update/updater.hpp"

namespace quorvel::update {

struct UpdateCheckSettings {
  UpdaterSettings updater;
  // Where TMPDIR, XDG_CACHE_HOME and HOME are read, which decide where the installer is written
  // (installer_folder.hpp).
  platform::Environment environment = platform::process_environment();
};

struct CheckReport {
  enum class Outcome { unavailable, check_failed, no_update, install_failed, installer_started };
  Outcome outcome;
  std::string line;  // for standard error, without its line break; empty: nothing to say
};

// Every step up to the started installer; the caller decides what follows.
CheckReport check_and_install(const UpdateCheckSettings& settings);

// The task: the check, its line on standard error, and the end of the process with exit code 0
// once an installer runs.
void update_check_task(const UpdateCheckSettings& settings);

}  // namespace quorvel::update
