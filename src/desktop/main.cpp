#include <cstdio>
#include <cstdlib>

#include "desktop/run.hpp"

int main() {
  const int code = quorvel::desktop::run();
  // Running tasks are not awaited: the process ends where they stand.
  std::fflush(nullptr);
  std::_Exit(code);
}
