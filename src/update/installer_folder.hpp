#pragma once
// Where the installer's private folder is made. The temporary folder ($TMPDIR, else /tmp) serves
// when its file system can be asked and lets programs be started from it, and nobody else could
// rename the folder made there between writing the installer and starting it by its path (the rule
// of platform/private_files.hpp: the folder and those above it belong to the user or root, and
// only a sticky folder may be written by others). Otherwise the program's own folder in the user's
// cache folder serves, made private (0700) when it is missing, held to the same rule and to the
// same file system check.

#include <filesystem>

#include "base/result.hpp"
#include "platform/environment.hpp"

namespace quorvel::update {

// The folder to make the installer's private folder in, or why there is none: why the cache
// folder cannot be used, then which temporary folder was refused and why.
Result<std::filesystem::path> installer_root(const platform::Environment& env = platform::process_environment());

}  // namespace quorvel::update
