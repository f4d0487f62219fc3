#pragma once
// What an update package holds for this platform: a self-contained installer (an executable
// file: ELF, or a script starting with "#!"), either as the package itself or as the one file in
// a .tar.gz archive. The package has been verified before it gets here.

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace quorvel::update {

// The installer's bytes, or why the package holds none (an archive with no file, with more than
// one, or with an entry that is neither a file nor a folder).
Result<std::string> installer_from_package(std::string_view package);

}  // namespace quorvel::update
