#include "platform/private_memory.hpp"

#include <sys/prctl.h>

#include <cerrno>
#include <cstring>

#include "base/error_line.hpp"

namespace quorvel::platform {

void keep_memory_private() noexcept {
  if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    write_error_line({"quorvel: cannot make the process non-dumpable: ", std::strerror(errno)});
  }
}

}  // namespace quorvel::platform
