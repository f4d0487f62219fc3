#pragma once
// What an update package holds for this platform: a self-contained installer (an executable
// file: ELF, or a script starting with "#!"), either as the package itself or as the one file in
// a .tar.gz archive. The package has been verified before it gets here.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "net/reply_limits.hpp"

namespace quorvel::update {

// How large an archive may grow as it is unpacked (headers, folders and padding counted): the
// limit of the download itself, so that the installer that comes out is never larger than one
// that came as the package.
inline constexpr std::uint64_t kUnpackedLimit = net::kFileReplyLimit;

// The installer's bytes, or why the package holds none (an archive with no file, with more than
// one, with an entry that is neither a file nor a folder, or one that unpacks to more than
// `unpacked_limit` bytes). An archive is read as it is unpacked: nothing but the installer is
// kept, and an entry that declares more than the limit leaves is refused at its header.
Result<std::string> installer_from_package(std::string_view package, std::uint64_t unpacked_limit = kUnpackedLimit);

}  // namespace quorvel::update
