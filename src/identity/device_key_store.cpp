#include "identity/device_key_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "crypto/base64.hpp"
#include "platform/known_folders.hpp"
#include "wire/record.hpp"

namespace quorvel::identity {

namespace {

std::string os_error(const std::string& what, const std::filesystem::path& path) {
  return std::string(std::strerror(errno)) + " (" + what + " " + path.string() + ")";
}

// Creates the missing folders of `folder`, each readable by the user alone.
Status create_private_folders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return Err{os_error("mkdir", partial)};
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return Err{os_error("stat", folder)};
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return Err{os_error("mkdir", folder)};
  }
  return {};
}

// Writes the whole file under a temporary name beside it and renames it into place, so that a
// reader sees the old record or the new one, never a part.
Status write_private_file(const std::filesystem::path& target, const std::string& bytes) {
  std::string temp = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());  // mode 0600
  if (fd < 0) return Err{os_error("create", target)};
  const auto fail = [&](const char* what) -> Status {
    const int saved = errno;
    close(fd);
    unlink(temp.c_str());
    errno = saved;
    return Err{os_error(what, target)};
  };
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("write");
    done += static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0) return fail("fsync");
  if (close(fd) != 0) {
    unlink(temp.c_str());
    return Err{os_error("close", target)};
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int saved = errno;
    unlink(temp.c_str());
    errno = saved;
    return Err{os_error("rename", target)};
  }
  if (const int dir = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);  // the rename itself must survive a crash too
    close(dir);
  }
  return {};
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return content;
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
  if (entry_.write(json)) return {};
  // The credential store's reason is dropped on purpose: the file is the answer to it.
  auto saved = save_to_file(json);
  if (saved) {
    // An entry left from an earlier save would still be read first and hide this record.
    (void)entry_.remove();
  }
  return saved;
}

Status DeviceKeyStore::save_to_file(const std::string& json) {
  if (!config_folder_) return Err{std::string("kein Konfig-Verzeichnis")};
  if (auto made = create_private_folders(*config_folder_); !made) return made;
  return write_private_file(*config_folder_ / kDeviceKeyFile, json);
}

std::optional<wire::Gespeichert> DeviceKeyStore::load() {
  auto stored = entry_.read();
  if (stored && stored->has_value()) return parse_record(**stored);
  return load_from_file();
}

std::optional<wire::Gespeichert> DeviceKeyStore::load_from_file() {
  if (!config_folder_) return std::nullopt;
  auto content = read_whole_file(*config_folder_ / kDeviceKeyFile);
  if (!content) return std::nullopt;
  return parse_record(*content);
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
