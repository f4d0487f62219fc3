#pragma once
// Starting a verified installer: it is written into a new folder that only the user can enter
// and started apart from this program, which is about to end.

#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace quorvel::update {

// The switches every installer is started with: no questions asked, and it replaces a program
// that is installed already.
inline constexpr std::string_view installer_switches[] = {"--passive", "--update"};

// Writes `installer` as an executable file (0700) into a new private folder (0700) under `root`
// (installer_folder.hpp chooses it) and starts it in a session of its own with the switches above,
// standard input from /dev/null. Fails with the system's error text; a failed start leaves nothing
// behind.
Status start_installer(std::string_view installer, const std::filesystem::path& root);

}  // namespace quorvel::update
