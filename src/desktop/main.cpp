#include <cstdio>
#include <cstdlib>

#include "desktop/run.hpp"
#include "platform/private_memory.hpp"

int main() {
  quorvel::platform::keep_memory_private();
  const int code = quorvel::desktop::run();
  // Running tasks are not awaited: the process ends where they stand.
  std::fflush(nullptr);
  std::_Exit(code);
}
