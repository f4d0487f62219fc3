#pragma once
// One secret entry in the user's credential store, found by service and account. On Linux this
// is the Secret Service (GNOME Keyring, KWallet) through libsecret.
//
// A call may make the service show a prompt of its own (create a keyring, unlock one). While it is
// shown the user's time is not cut off; a dismissed prompt fails the call at once, and where no
// prompt can be shown (no display) it is dismissed without being shown. Otherwise every call is
// bounded by a time-out: past it the call fails like an unavailable store, so that callers fall
// back instead of hanging, and no later call of this process waits for the service again. The
// calls are synchronous; one entry object serves one thread at a time.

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
  // Why calls fail at once without asking the service: it did not answer in time once in this
  // process, or a prompt of this entry was dismissed (a save that falls back then clears the
  // entry without asking the user a second time).
  std::optional<std::string> refusal() const;

  std::string service_;
  std::string account_;
  std::chrono::milliseconds timeout_;
  bool declined_ = false;
};

}  // namespace quorvel::platform
