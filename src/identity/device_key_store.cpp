#include "identity/device_key_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/wipe.hpp"
#include "crypto/base64.hpp"
#include "platform/atomic_file.hpp"
#include "platform/known_folders.hpp"
#include "platform/private_files.hpp"
#include "wire/record.hpp"

namespace quorvel::identity {

namespace {

// A record is some 200 bytes; anything much larger is no record of ours.
constexpr std::size_t kMaxRecordFileSize = 64 * 1024;

std::string os_error(const std::string& what, const std::filesystem::path& path, int error = errno) {
  return std::string(std::strerror(error)) + " (" + what + " " + path.string() + ")";
}

std::optional<wire::Gespeichert> parse_record(const std::string& json) {
  auto record = wire::read_json<wire::Gespeichert>(json);
  if (!record) return std::nullopt;
  return std::move(*record);
}

}  // namespace

wire::Gespeichert make_device_key_record(std::string user, std::string device_id,
                                         std::span<const std::uint8_t, 32> key, std::uint64_t expires) {
  return {std::move(user), std::move(device_id), crypto::base64_encode(key), expires};
}

Status DeviceKeyStore::save(const wire::Gespeichert& record) {
  const std::string json = wire::write_json(record);
  if (entry_.write(json)) {
    // A file left from an earlier fallback holds an older record: it goes, so that it is never
    // taken for the newer one.
    if (config_folder_) unlink((*config_folder_ / kDeviceKeyFile).c_str());
    return {};
  }
  // The credential store's reason is dropped on purpose: the file is the answer to it.
  auto saved = save_to_file(json);
  if (saved) {
    // An entry left from an earlier save would hide this record. Where it cannot go (its keyring
    // stayed locked, its prompt was dismissed), load tells the two apart by their expiry.
    (void)entry_.remove();
  }
  return saved;
}

Status DeviceKeyStore::save_to_file(const std::string& json) {
  if (!config_folder_) return Err{std::string("kein Konfig-Verzeichnis")};
  if (auto made = platform::create_private_folders(*config_folder_); !made) return made;
  const auto target = *config_folder_ / kDeviceKeyFile;
  auto written = platform::write_file_atomically(
      target, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
      platform::FileReaders::user_only);
  if (!written) return Err{os_error(std::string(written.error().step), target, written.error().error)};
  return {};
}

std::optional<wire::Gespeichert> DeviceKeyStore::load() {
  auto stored = entry_.read();
  if (!stored || !stored->has_value()) return load_from_file();
  auto from_entry = parse_record(**stored);
  if (!from_entry) return std::nullopt;
  // The file exists only when a later save fell back to it and could not clear the entry (a
  // locked keyring whose prompt was dismissed): its record, issued at a later sign-in, expires
  // later. An entry that expires as late or later is the newer one.
  auto from_file = load_from_file();
  if (from_file && from_file->expires > from_entry->expires) return from_file;
  return from_entry;
}

std::optional<wire::Gespeichert> DeviceKeyStore::load_from_file() {
  if (!config_folder_) return std::nullopt;
  // A record that someone else could have put there is no record of ours.
  auto content = platform::read_private_file(*config_folder_ / kDeviceKeyFile, kMaxRecordFileSize);
  if (!content || !*content) return std::nullopt;
  auto record = parse_record(**content);
  wipe_text(**content);
  return record;
}

void DeviceKeyStore::remove() {
  (void)entry_.remove();
  if (config_folder_) unlink((*config_folder_ / kDeviceKeyFile).c_str());
}

Status save_device_key(const wire::Gespeichert& record) {
  platform::SecretServiceEntry entry(kDeviceKeyService, kDeviceKeyAccount);
  return DeviceKeyStore(entry, platform::config_folder()).save(record);
}

std::optional<wire::Gespeichert> load_device_key() {
  platform::SecretServiceEntry entry(kDeviceKeyService, kDeviceKeyAccount);
  return DeviceKeyStore(entry, platform::config_folder()).load();
}

void delete_device_key() {
  platform::SecretServiceEntry entry(kDeviceKeyService, kDeviceKeyAccount);
  DeviceKeyStore(entry, platform::config_folder()).remove();
}

Result<void, AuthError> forget_device_key() {
  delete_device_key();
  return {};
}

}  // namespace quorvel::identity
