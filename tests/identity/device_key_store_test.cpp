#include "identity/device_key_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "fake_credential_store.hpp"
#include "temp_folder.hpp"
#include "wire/record.hpp"

namespace quorvel::identity {
namespace {

using testing::FakeCredentialStore;

constexpr const char* kRecordA = R"({"user":"Anna","device_id":"dev-a","k_dev_b64":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=","expires":1700000000})";
constexpr const char* kRecordB = R"({"user":"Bert","device_id":"dev-b","k_dev_b64":"Hx4dHBsaGRgXFhUUExIREA8ODQwLCgkIBwYFBAMCAQA=","expires":1800000000})";

wire::Gespeichert record(const char* json) { return wire::read_json<wire::Gespeichert>(json).value(); }

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class DeviceKeyStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return temp_.path() / "home" / "Veltrano" / "Quorvel" / "config"; }
  std::filesystem::path file() const { return folder() / "kdev.json"; }
  DeviceKeyStore store() { return DeviceKeyStore(entry_, folder()); }

  testing::TempFolder temp_;
  FakeCredentialStore entry_;
};

TEST(DeviceKeyRecord, KeyIsStandardBase64WithOnePaddingCharacter) {
  std::array<std::uint8_t, 32> key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  const auto made = make_device_key_record("Anna", "dev-a", key, 1700000000);
  EXPECT_EQ(wire::write_json(made), kRecordA);
  EXPECT_EQ(made.k_dev_b64.size(), 44u);
  EXPECT_EQ(made.k_dev_b64.substr(42), "8=");
}

TEST_F(DeviceKeyStoreTest, WorkingEntryTakesTheRecordAndAnEarlierFileGoes) {
  // Even a file whose record expires later: the record saved last is the one found.
  write_file(file(), kRecordB);
  ASSERT_TRUE(store().save(record(kRecordA)));
  EXPECT_EQ(entry_.secret, std::optional<std::string>(kRecordA));
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(entry_.removes, 0);
  EXPECT_EQ(wire::write_json(store().load().value()), kRecordA);
}

// A keyring that stays locked: the save's prompt is dismissed, so the record goes to the file and
// the old entry cannot be removed. Once the keyring is open again the new record is still the one
// found, until a save into the keyring replaces both.
TEST_F(DeviceKeyStoreTest, ARecordLeftInALockedKeyringNeverHidesTheNewerFile) {
  entry_.secret = kRecordA;
  entry_.writable = false;
  entry_.removable = false;
  ASSERT_TRUE(store().save(record(kRecordB)));
  EXPECT_EQ(entry_.secret, std::optional<std::string>(kRecordA));
  EXPECT_EQ(read_file(file()), kRecordB);

  entry_.writable = entry_.removable = true;  // unlocked at a later start
  EXPECT_EQ(wire::write_json(store().load().value()), kRecordB);

  const auto later = R"({"user":"Cora","device_id":"dev-c","k_dev_b64":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=","expires":1900000000})";
  ASSERT_TRUE(store().save(record(later)));
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(wire::write_json(store().load().value()), later);
}

TEST_F(DeviceKeyStoreTest, LoadPrefersAReadableEntryUnlessTheFileIsNewerAndOtherwiseReadsTheFile) {
  const struct {
    const char* name;
    bool entry_readable;
    std::optional<std::string> entry;
    std::optional<std::string> file;
    const char* expected;  // nullptr: none
  } cases[] = {
      {"entry record beats a file that expires earlier", true, kRecordB, kRecordA, kRecordB},
      {"entry record beats a file that expires as late", true, kRecordA,
       R"({"user":"Bert","device_id":"dev-b","k_dev_b64":"Hx4dHBsaGRgXFhUUExIREA8ODQwLCgkIBwYFBAMCAQA=","expires":1700000000})",
       kRecordA},
      {"a file that expires later beats the entry", true, kRecordA, kRecordB, kRecordB},
      {"entry not a record: none, file unread", true, "kein JSON", kRecordB, nullptr},
      {"entry empty text", true, "", kRecordB, nullptr},
      {"no entry: file", true, std::nullopt, kRecordB, kRecordB},
      {"store unavailable: file", false, kRecordA, kRecordB, kRecordB},
      {"file in array form", true, std::nullopt,
       R"(["Bert","dev-b","Hx4dHBsaGRgXFhUUExIREA8ODQwLCgkIBwYFBAMCAQA=",1800000000])", kRecordB},
      {"file with blanks around the record", true, std::nullopt, std::string("\n ") + kRecordB + "\n", kRecordB},
      {"file not a record", true, std::nullopt, R"({"user":"Bert"})", nullptr},
      {"file not UTF-8", true, std::nullopt, "\xff\xfe{}", nullptr},
      {"neither", true, std::nullopt, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    entry_.readable = c.entry_readable;
    entry_.secret = c.entry;
    std::filesystem::remove(file());
    if (c.file) write_file(file(), *c.file);
    const auto loaded = store().load();
    if (c.expected) {
      ASSERT_TRUE(loaded);
      EXPECT_EQ(wire::write_json(*loaded), c.expected);
    } else {
      EXPECT_FALSE(loaded);
    }
  }
}

TEST_F(DeviceKeyStoreTest, WithoutAUserFolderOnlyTheEntryCounts) {
  DeviceKeyStore no_folder(entry_, std::nullopt);
  EXPECT_FALSE(no_folder.load());
  entry_.writable = false;
  auto saved = no_folder.save(record(kRecordA));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "kein Konfig-Verzeichnis");
  no_folder.remove();  // must not fail either
}

TEST_F(DeviceKeyStoreTest, FallbackFileIsPrivateAndCreatedWithItsFolders) {
  entry_.writable = false;
  entry_.removable = false;
  ASSERT_TRUE(store().save(record(kRecordA)));
  EXPECT_EQ(read_file(file()), kRecordA);
  EXPECT_EQ(mode_of(file()), 0600u);
  for (auto dir = folder(); dir != temp_.path(); dir = dir.parent_path()) EXPECT_EQ(mode_of(dir), 0700u) << dir;
  EXPECT_EQ(wire::write_json(store().load().value()), kRecordA);
  // Nothing but the record is left in the folder: no temporary files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
}

TEST_F(DeviceKeyStoreTest, FallbackClearsAStaleEntrySoTheNewRecordIsTheOneLoaded) {
  entry_.secret = kRecordB;
  entry_.writable = false;  // e.g. a locked keyring that still lets items be read and deleted
  ASSERT_TRUE(store().save(record(kRecordA)));
  EXPECT_EQ(entry_.secret, std::nullopt);
  EXPECT_EQ(wire::write_json(store().load().value()), kRecordA);
}

TEST_F(DeviceKeyStoreTest, FallbackReplacesAnEarlierFileAndReportsWhatBlocksIt) {
  entry_.writable = false;
  write_file(file(), kRecordB);
  ASSERT_TRUE(store().save(record(kRecordA)));
  EXPECT_EQ(read_file(file()), kRecordA);

  // A file where a folder must be.
  const auto blocked = temp_.path() / "blocked";
  write_file(blocked, "x");
  DeviceKeyStore under_file(entry_, blocked / "Veltrano" / "Quorvel" / "config");
  auto saved = under_file.save(record(kRecordA));
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("Not a directory"), std::string::npos) << saved.error();
}

TEST_F(DeviceKeyStoreTest, TheRecordNeverFollowsALinkOfAnotherUserNorComesFromAFileOthersCouldWrite) {
  entry_.writable = false;
  if (geteuid() == 0) {
    // Someone else's link where the configuration folder belongs, into a folder of theirs.
    const auto theirs = temp_.path() / "theirs";
    std::filesystem::create_directories(theirs);
    std::filesystem::create_directories(folder().parent_path());
    std::filesystem::create_directory_symlink(theirs, folder());
    ASSERT_EQ(lchown(folder().c_str(), 65534, 65534), 0);
    auto saved = store().save(record(kRecordA));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), folder().string() + " is a symbolic link of another user");
    EXPECT_TRUE(std::filesystem::is_empty(theirs));
    std::filesystem::remove(folder());
  }

  write_file(file(), kRecordB);
  ASSERT_TRUE(store().load());
  const struct {
    const char* name;
    std::function<void()> spoil, mend;
  } cases[] = {
      {"a folder open to everyone", [&] { chmod(folder().c_str(), 0777); }, [&] { chmod(folder().c_str(), 0700); }},
      {"a file the group may write", [&] { chmod(file().c_str(), 0660); }, [&] { chmod(file().c_str(), 0600); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    EXPECT_FALSE(store().load());
    c.mend();
    EXPECT_TRUE(store().load());
  }
}

TEST_F(DeviceKeyStoreTest, RemoveClearsBothAndNeverFails) {
  store().remove();  // nothing stored at all

  entry_.secret = kRecordA;
  write_file(file(), kRecordB);
  store().remove();
  EXPECT_EQ(entry_.secret, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_FALSE(store().load());

  write_file(file(), kRecordB);
  entry_.removable = false;
  store().remove();
  EXPECT_FALSE(std::filesystem::exists(file())) << "the file goes even when the entry cannot";
}

}  // namespace
}  // namespace quorvel::identity
