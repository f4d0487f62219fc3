#pragma once
// The embedded page files object: answers the shell's questions about the page built into the
// program. It refers to a static table and never copies it; every lookup decodes afresh.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/page_file_table.hpp"

namespace quorvel::desktop {

class PageFiles {
 public:
  explicit PageFiles(const PageFileTable& table) : table_(&table) {}

  // The decoded bytes of the entry with exactly this key; nothing when there is no such entry
  // or its stream does not decode.
  std::optional<std::vector<std::uint8_t>> get_file(std::string_view key) const;

  // The global hashes in their order, then the page's own (none for a page without an entry).
  std::vector<PolicyHash> hashes(std::string_view page) const;

 private:
  const PageFileTable* table_;
};

// Decodes one complete brotli stream; nothing when the stream is damaged or truncated.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

}  // namespace quorvel::desktop
