#pragma once
// What outlives a single request to an accounting back end: per back end its server key, its
// session cookie and the credentials for a silent re-login. Each of these six slots has a lock
// of its own, held only while a value is copied in or out: never across a request and never two
// at once. Nothing here is ever written to disk.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "crypto/secret_bytes.hpp"

namespace quorvel::backend {

enum class Backend : std::uint8_t {
  Orbentis,  // no request goes there; logout clears its session all the same
  Solvarin,
};

// The last credentials a back end accepted. The password lives in wiped memory.
struct Credentials {
  std::string username;
  crypto::SecretBytes password;

  Credentials clone() const { return {username, password.clone()}; }
};

// One value under one lock. A holder that fails half-way through a copy poisons the slot; from
// then on reads find nothing and writes change nothing, without reporting it.
template <class T>
class Slot {
 public:
  std::optional<T> get() const {
    std::lock_guard lock(mutex_);
    if (poisoned_ || !value_) return std::nullopt;
    return guarded([&] { return std::optional<T>(copy(*value_)); });
  }
  void set(T value) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return;
    guarded([&] { value_ = std::move(value); });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    if (poisoned_) return;
    guarded([&] { value_.reset(); });
  }

 private:
  static T copy(const T& value) {
    if constexpr (requires { value.clone(); }) {
      return value.clone();
    } else {
      return value;
    }
  }
  template <class F>
  auto guarded(F&& f) const {
    try {
      return f();
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  mutable std::mutex mutex_;
  mutable bool poisoned_ = false;
  std::optional<T> value_;
};

class SessionSlots {
 public:
  std::optional<std::string> get_session_cookie(Backend backend) const { return of(backend).cookie.get(); }
  void set_session_cookie(Backend backend, std::string cookie) { of(backend).cookie.set(std::move(cookie)); }

  // Empties the cookie, then the credentials (wiping the password); the server key stays.
  void clear_backend_session(Backend backend) {
    of(backend).cookie.clear();
    of(backend).credentials.clear();
  }
  void clear_server_key(Backend backend) { of(backend).server_key.clear(); }

  // The server key is read and written only by the server-key fetch.
  std::optional<std::string> cached_server_key(Backend backend) const { return of(backend).server_key.get(); }
  void cache_server_key(Backend backend, std::string key) { of(backend).server_key.set(std::move(key)); }

  // Credentials are written only by the back-end log-in and read only by the session check.
  void store_credentials(Backend backend, Credentials credentials) {
    of(backend).credentials.set(std::move(credentials));
  }
  std::optional<Credentials> copy_credentials(Backend backend) const { return of(backend).credentials.get(); }

 private:
  struct PerBackend {
    Slot<std::string> server_key;
    Slot<std::string> cookie;
    Slot<Credentials> credentials;
  };
  PerBackend& of(Backend backend) { return backend == Backend::Orbentis ? orbentis_ : solvarin_; }
  const PerBackend& of(Backend backend) const { return backend == Backend::Orbentis ? orbentis_ : solvarin_; }

  PerBackend orbentis_;
  PerBackend solvarin_;
};

// The six slots of this process.
SessionSlots& session_slots();

}  // namespace quorvel::backend
