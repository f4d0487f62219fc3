#pragma once
// One secret entry in the user's credential store, found by service and account. On Linux this
// is the Secret Service (GNOME Keyring, KWallet) through libsecret.
//
// Every call is bounded by a time-out: a locked keyring may put up an unlock prompt that nobody
// answers, and a service may not answer at all; past the time-out the call fails like an
// unavailable store, so that callers fall back instead of hanging. The calls are synchronous; one
// entry object serves one thread at a time.

#include <chrono>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace quorvel::platform {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // Creates the entry or replaces its secret.
  virtual Status write(const std::string& secret) = 0;
  // The secret, none when there is no entry, or an error when the store cannot be asked.
  virtual Result<std::optional<std::string>> read() = 0;
  // Removes the entry; removing an entry that does not exist succeeds.
  virtual Status remove() = 0;
};

class SecretServiceEntry final : public CredentialStore {
 public:
  static constexpr std::chrono::milliseconds default_timeout{5000};

  SecretServiceEntry(std::string service, std::string account, std::chrono::milliseconds timeout = default_timeout)
      : service_(std::move(service)), account_(std::move(account)), timeout_(timeout) {}

  Status write(const std::string& secret) override;
  Result<std::optional<std::string>> read() override;
  Status remove() override;

 private:
  std::string service_;
  std::string account_;
  std::chrono::milliseconds timeout_;
  // Set once a call ran out of time: a service that did not answer once is not waited for again
  // by this entry, so a save that falls back does not wait a second time to clear it.
  bool unresponsive_ = false;
};

}  // namespace quorvel::platform
