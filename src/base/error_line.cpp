#include "base/error_line.hpp"

#include <cstdio>

namespace quorvel {

void write_error_line(std::initializer_list<std::string_view> parts) noexcept {
  flockfile(stderr);
  for (const auto part : parts) std::fwrite(part.data(), 1, part.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  funlockfile(stderr);
}

}  // namespace quorvel
