/*
 * Runs an update from the check to the started installer as a chain in which the first failure
 * becomes an outcome and one line of text. The task prints that line and ends the process only if
 * an installer was started; otherwise it returns and the program goes on.
 */
#include "update/update_check_task.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/error_line.hpp"
#include "update/installer_folder.hpp"
#include "update/installer_package.hpp"
#include "update/installer_start.hpp"

namespace quorvel::update {

CheckReport check_and_install(const UpdateCheckSettings& settings) {
  using Outcome = CheckReport::Outcome;
  auto updater = Updater::make(settings.updater);
  if (!updater) return {Outcome::unavailable, "Updater nicht verfügbar: " + updater.error()};
  auto update = updater->check();
  if (!update) return {Outcome::check_failed, "Update-Prüfung fehlgeschlagen: " + update.error()};
  // The outer result tells whether the check worked, the inner optional whether a newer release
  // exists; hence the double dereference below.
  if (!*update) return {Outcome::no_update, {}};

  const auto install_failed = [](const std::string& why) {
    return CheckReport{Outcome::install_failed, "Update-Installation fehlgeschlagen: " + why};
  };
  auto package = updater->download(**update);
  if (!package) return install_failed(package.error());
  auto installer = installer_from_package(*package);
  if (!installer) return install_failed(installer.error());
  auto root = installer_root(settings.environment);
  if (!root) return install_failed(root.error());
  if (auto started = start_installer(*installer, *root); !started) return install_failed(started.error());
  return {Outcome::installer_started, {}};
}

void update_check_task(const UpdateCheckSettings& settings) {
  const CheckReport report = check_and_install(settings);
  if (!report.line.empty()) write_error_line({report.line});
  if (report.outcome == CheckReport::Outcome::installer_started) {
    // The installer replaces this program: end at once, without waiting for the window or any task.
    std::fflush(nullptr);
    // Skips static destructors and atexit handlers, which could pull state away from threads still
    // running. It need not flush stdio either, hence the explicit flush before it.
    std::_Exit(0);
  }
}

}  // namespace quorvel::update
