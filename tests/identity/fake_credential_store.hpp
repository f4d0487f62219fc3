#pragma once
// An in-memory credential entry whose failures a test switches on.

#include "platform/credential_store.hpp"

namespace quorvel::testing {

class FakeCredentialStore final : public platform::CredentialStore {
 public:
  std::optional<std::string> secret;
  bool writable = true;
  bool readable = true;
  bool removable = true;
  int writes = 0;
  int removes = 0;

  Status write(const std::string& value) override {
    ++writes;
    if (!writable) return Err{std::string("locked")};
    secret = value;
    return {};
  }
  Result<std::optional<std::string>> read() override {
    if (!readable) return Err{std::string("no service")};
    return secret;
  }
  Status remove() override {
    ++removes;
    if (!removable) return Err{std::string("no service")};
    secret.reset();
    return {};
  }
};

}  // namespace quorvel::testing
