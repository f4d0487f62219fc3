// Checks that secret buffers are zero when their memory goes back to the allocator. This binary
// hands OpenSSL (which allocates the buffers) memory functions of its own, to look at each watched
// block just before it is freed, so it is kept apart from the other crypto tests. No memory is set
// apart for secrets here, so every buffer takes that path.

#include "crypto/secret_bytes.hpp"

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>

namespace {

const void* watched = nullptr;
std::size_t watched_size = 0;
bool watched_was_zero = false;
bool watched_freed = false;

void* watching_malloc(std::size_t size, const char*, int) { return std::malloc(size == 0 ? 1 : size); }
void* watching_realloc(void* p, std::size_t size, const char*, int) { return std::realloc(p, size); }
void watching_free(void* p, const char*, int) {
  if (p != nullptr && p == watched) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    watched_was_zero = std::all_of(bytes, bytes + watched_size, [](unsigned char b) { return b == 0; });
    watched_freed = true;
    watched = nullptr;
  }
  std::free(p);
}

// Before OpenSSL allocates anything.
const bool installed = CRYPTO_set_mem_functions(watching_malloc, watching_realloc, watching_free) == 1;

}  // namespace

namespace quorvel::crypto {
namespace {

void watch(const SecretBytes& secret) {
  watched = secret.data();
  watched_size = secret.size();
  watched_was_zero = false;
  watched_freed = false;
}

TEST(SecretBytesRelease, EveryWayOfLettingGoWipesTheBuffer) {
  ASSERT_TRUE(installed);
  {
    SecretBytes password = SecretBytes::copy_of(std::string_view("correct horse battery staple"));
    watch(password);
  }
  EXPECT_TRUE(watched_freed && watched_was_zero) << "destruction";

  SecretBytes key = SecretBytes::copy_of(std::string_view("first key, thirty-two bytes long"));
  watch(key);
  key = SecretBytes::copy_of(std::string_view("second key"));
  EXPECT_TRUE(watched_freed && watched_was_zero) << "move-assignment over it";

  watch(key);
  key.clear();
  EXPECT_TRUE(watched_freed && watched_was_zero) << "clear";

  SecretBytes moved = SecretBytes::copy_of(std::string_view("moved along"));
  SecretBytes target(std::move(moved));
  watch(target);
  { SecretBytes sink = std::move(target); }
  EXPECT_TRUE(watched_freed && watched_was_zero) << "moved, then destroyed";
}

}  // namespace
}  // namespace quorvel::crypto
