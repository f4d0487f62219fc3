#include "platform/private_memory.hpp"

#include <sys/prctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorvel::platform {

void keep_memory_private() noexcept {
  if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    std::fprintf(stderr, "quorvel: cannot make the process non-dumpable: %s\n", std::strerror(errno));
  }
}

}  // namespace quorvel::platform
