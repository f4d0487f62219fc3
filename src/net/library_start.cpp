#include "net/library_start.hpp"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

namespace quorvel::net {
namespace {

bool start_once() noexcept {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
  if (OPENSSL_init_ssl(0, nullptr) != 1) return false;
  // The first draw makes the random generator's shared state: the default provider, its shared
  // generator and the seed source. Each thread's own generators are made by that thread and fail
  // cleanly when memory is short.
  unsigned char probe[1];
  return RAND_bytes(probe, sizeof probe) == 1 && RAND_priv_bytes(probe, sizeof probe) == 1;
}

}  // namespace

bool start_tls_libraries() noexcept {
  // A function-local static is made once, also when several threads arrive at once.
  static const bool started = start_once();
  return started;
}

void end_tls_on_this_thread() noexcept { OPENSSL_thread_stop(); }

}  // namespace quorvel::net
