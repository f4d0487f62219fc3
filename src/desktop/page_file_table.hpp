#pragma once
// The layout of the page files built into the program. The generator (embed/embed_pages.cpp)
// writes one PageFileTable per page build; nothing here is ever changed at run time.

#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::desktop {

struct EmbeddedFile {
  std::string_view key;                   // URL path, always beginning with "/"
  std::span<const std::uint8_t> brotli;  // one complete brotli stream of the file's bytes
};

enum class HashKind : std::uint8_t { script, style };

// A policy source of the form 'sha256-<base64>'.
struct PolicyHash {
  HashKind kind;
  std::string_view source;
};

struct PageHashes {
  std::string_view page;  // key of an HTML page
  std::span<const PolicyHash> hashes;
};

struct PageFileTable {
  std::span<const EmbeddedFile> files;
  std::span<const PolicyHash> global_hashes;  // valid for every page
  std::span<const PageHashes> page_hashes;    // one entry per HTML page that has inline scripts
};

}  // namespace quorvel::desktop
