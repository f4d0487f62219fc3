#pragma once
// Where the device key lives between sign-in and the gateway's actions and stream: the record
// `Gespeichert` in the user's credential store, and when that cannot be written, in the file
// kdev.json in the configuration folder.
//
// The file holds the record as plain JSON: Linux has no per-user data protection to seal it
// with, so it is guarded by the file system instead (mode 0600, folders created 0700) and
// replaced atomically. Nothing here keeps state between calls.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/result.hpp"
#include "identity/auth_error.hpp"
#include "platform/credential_store.hpp"
#include "wire/service_replies.hpp"

namespace quorvel::identity {

// The credential entry's service (the bundle identifier) and account.
inline constexpr const char* kDeviceKeyService = "tovk.veltrano.quorvel";
inline constexpr const char* kDeviceKeyAccount = "kdev";
inline constexpr const char* kDeviceKeyFile = "kdev.json";

wire::Gespeichert make_device_key_record(std::string user, std::string device_id,
                                         std::span<const std::uint8_t, 32> key, std::uint64_t expires);

class DeviceKeyStore {
 public:
  // `config_folder` none: the user's folders are unknown.
  DeviceKeyStore(platform::CredentialStore& entry, std::optional<std::filesystem::path> config_folder)
      : entry_(entry), config_folder_(std::move(config_folder)) {}

  // Into the credential entry, removing a file an earlier fallback left; failing that, silently
  // into the file, removing the entry where it can. The error is the file's.
  Status save(const wire::Gespeichert& record);
  // The record last saved: the entry's when the entry can be read (none when it holds no record),
  // unless the file's expires later (a fallback that could not clear a locked entry); else the
  // file's.
  std::optional<wire::Gespeichert> load();
  // Removes entry and file; whatever fails is ignored.
  void remove();

 private:
  Status save_to_file(const std::string& json);
  std::optional<wire::Gespeichert> load_from_file();

  platform::CredentialStore& entry_;
  std::optional<std::filesystem::path> config_folder_;
};

// The same operations on this user's store: the Secret Service entry and the configuration
// folder of this process's environment.
Status save_device_key(const wire::Gespeichert& record);
std::optional<wire::Gespeichert> load_device_key();
void delete_device_key();
// The forget step of `logout`: deletes the record and always succeeds.
Result<void, AuthError> forget_device_key();

}  // namespace quorvel::identity
