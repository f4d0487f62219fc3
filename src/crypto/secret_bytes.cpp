#include "crypto/secret_bytes.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <new>
#include <cstring>
#include <utility>

#include "base/error_line.hpp"

namespace quorvel::crypto {

void wipe_secret(std::span<std::uint8_t> bytes) noexcept {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

void reserve_secret_memory() noexcept {
  // Mapped once, locked in memory where the limit allows, and left out of core dumps by OpenSSL.
  if (CRYPTO_secure_malloc_initialized() == 0 && CRYPTO_secure_malloc_init(kSecretMemorySize, 32) == 0) {
    write_error_line({"quorvel: no memory set apart for secrets; keys live on the ordinary heap"});
  }
}

namespace {

// From the secret memory while it has room, else from the ordinary heap (OPENSSL_secure_clear_free
// tells the two apart when the bytes are given back).
std::uint8_t* allocate_secret(std::size_t size) {
  if (size == 0) return nullptr;
  // No file and line: a full region is no error worth queueing in OpenSSL.
  void* memory = CRYPTO_secure_zalloc(size, nullptr, 0);
  if (memory == nullptr) memory = OPENSSL_zalloc(size);
  if (memory == nullptr) throw std::bad_alloc();
  return static_cast<std::uint8_t*>(memory);
}

}  // namespace

SecretBytes::SecretBytes(std::size_t size) : data_(allocate_secret(size)), size_(size) {}

SecretBytes SecretBytes::copy_of(std::span<const std::uint8_t> bytes) {
  SecretBytes secret(bytes.size());
  std::copy(bytes.begin(), bytes.end(), secret.data_);
  return secret;
}

SecretBytes SecretBytes::copy_of(std::string_view text) {
  SecretBytes secret(text.size());
  std::copy(text.begin(), text.end(), secret.data_);
  return secret;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    clear();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SecretBytes::~SecretBytes() { clear(); }

void SecretBytes::clear() noexcept {
  if (data_ != nullptr) OPENSSL_secure_clear_free(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace quorvel::crypto
