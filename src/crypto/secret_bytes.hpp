#pragma once
// Memory for keys, shared secrets and passwords.
//
// SecretBytes owns one heap buffer of a size fixed at construction. It cannot be copied by
// accident (copying is the explicit `clone`), and whatever it held is overwritten with zeros
// over the whole buffer when it is released: on destruction, on move-assignment over it, and
// on `clear`. A moved-from value is empty. The buffer comes from the memory that
// reserve_secret_memory sets apart while it has room.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::crypto {

// Sets memory apart for SecretBytes: a region of its own that is kept out of core dumps
// (MADV_DONTDUMP) and locked in memory where the limit allows, so it is not swapped out either.
// Called once at start; before it, and once the region is full, secrets take ordinary memory.
inline constexpr std::size_t kSecretMemorySize = 2 * 1024 * 1024;
void reserve_secret_memory() noexcept;

// Overwrites `bytes` with zeros in a way the compiler may not drop as a dead store.
void wipe_secret(std::span<std::uint8_t> bytes) noexcept;

class SecretBytes {
 public:
  SecretBytes() noexcept = default;
  // `size` zero bytes.
  explicit SecretBytes(std::size_t size);
  static SecretBytes copy_of(std::span<const std::uint8_t> bytes);
  static SecretBytes copy_of(std::string_view text);

  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes();

  SecretBytes clone() const { return copy_of(bytes()); }

  std::uint8_t* data() noexcept { return data_; }
  const std::uint8_t* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

  std::span<std::uint8_t> bytes() noexcept { return {data_, size_}; }
  std::span<const std::uint8_t> bytes() const noexcept { return {data_, size_}; }
  // The bytes as text, for secrets that are text (a password).
  std::string_view text() const noexcept { return {reinterpret_cast<const char*>(data_), size_}; }

  // Wipes and releases the buffer; the value is empty afterwards.
  void clear() noexcept;

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quorvel::crypto
