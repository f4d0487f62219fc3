#include <cstdio>
#include <cstdlib>

#include "base/error_line.hpp"
#include "crypto/secret_bytes.hpp"
#include "desktop/run.hpp"
#include "net/library_start.hpp"
#include "platform/private_memory.hpp"

int main() {
  quorvel::platform::keep_memory_private();
  quorvel::crypto::reserve_secret_memory();
  if (!quorvel::net::start_tls_libraries()) {
    quorvel::write_error_line({"quorvel: libcurl/OpenSSL could not be set up"});
    return 1;
  }
  const int code = quorvel::desktop::run();
  // Running tasks are not awaited: the process ends where they stand.
  std::fflush(nullptr);
  std::_Exit(code);
}
