// The Secret Service entry against real services. These tests need a D-Bus session of their own
// and run through ctest in three set-ups (see CMakeLists.txt):
//   Keyring.*        with-keyring.sh: an unlocked GNOME Keyring in a throw-away HOME
//   NoKeyring.*      with-keyring.sh --no-keyring: GNOME Keyring without a keyring; making one
//                    needs a prompt, and there is no display to show it on
//   SilentService.*  dbus-run-session alone: the test itself owns the service name and never answers
//   NoService.*      no session bus at all
#include "platform/credential_store.hpp"

#include "identity/device_key_store.hpp"
#include "platform/known_folders.hpp"
#include "temp_folder.hpp"
#include "wire/record.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>

namespace quorvel::platform {
namespace {

using namespace std::chrono_literals;

const std::string kService = "tovk.veltrano.quorvel";
constexpr const char* kRecord =
    R"({"user":"Anna","device_id":"dev-a","k_dev_b64":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=","expires":1700000000})";

TEST(Keyring, EntryIsWrittenReadReplacedAndRemoved) {
  SecretServiceEntry entry(kService, "kdev");
  SecretServiceEntry other(kService, "kdev-other");
  // Storing first also proves that the test keyring really is unlocked.
  ASSERT_TRUE(entry.write(R"({"user":"Anna"})")) << "the test keyring is not usable";
  EXPECT_EQ(entry.read().value(), std::optional<std::string>(R"({"user":"Anna"})"));
  EXPECT_EQ(other.read().value(), std::nullopt);

  ASSERT_TRUE(entry.write("zweiter Wert ✓"));
  EXPECT_EQ(entry.read().value(), std::optional<std::string>("zweiter Wert ✓"));

  ASSERT_TRUE(entry.remove());
  EXPECT_EQ(entry.read().value(), std::nullopt);
  EXPECT_TRUE(entry.remove()) << "removing a missing entry is no failure";
}

TEST(Keyring, DeviceKeyGoesIntoTheKeyringNotTheFile) {
  const auto folder = config_folder();
  ASSERT_TRUE(folder);
  const auto record = wire::read_json<wire::Gespeichert>(kRecord).value();
  ASSERT_TRUE(identity::save_device_key(record));
  EXPECT_FALSE(std::filesystem::exists(*folder / "kdev.json"));
  EXPECT_EQ(SecretServiceEntry(kService, "kdev").read().value(), std::optional<std::string>(kRecord));
  ASSERT_TRUE(identity::load_device_key());
  EXPECT_EQ(wire::write_json(*identity::load_device_key()), kRecord);

  identity::delete_device_key();
  EXPECT_FALSE(identity::load_device_key());
  EXPECT_TRUE(identity::forget_device_key()) << "forgetting nothing still succeeds";
}

TEST(NoKeyring, APromptThatCannotBeShownSendsTheKeyToTheFileAtOnce) {
  testing::TempFolder temp;
  const auto record = wire::read_json<wire::Gespeichert>(kRecord).value();
  const auto started = std::chrono::steady_clock::now();
  {
    SecretServiceEntry entry(kService, "kdev");
    ASSERT_TRUE(identity::DeviceKeyStore(entry, temp.path()).save(record));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "no time-out is waited for";
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "kdev.json"));

  // Found again by a later start: the keyring (still none) holds nothing, the file the record.
  SecretServiceEntry entry(kService, "kdev");
  EXPECT_EQ(entry.read().value(), std::nullopt);
  auto loaded = identity::DeviceKeyStore(entry, temp.path()).load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(wire::write_json(*loaded), kRecord);
}

// Owns org.freedesktop.secrets on the session bus and drops every call made to it, like a
// service stuck behind a prompt nobody answers.
class SilentSecretService {
 public:
  SilentSecretService() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) throw std::runtime_error(error->message);
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (connection_ == nullptr) throw std::runtime_error(error->message);
    g_dbus_connection_add_filter(connection_, drop_calls, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply == nullptr) throw std::runtime_error(error->message);
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    if (result != 1 /* primary owner */) throw std::runtime_error("another secret service is running");
  }
  ~SilentSecretService() {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }

 private:
  static GDBusMessage* drop_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      g_object_unref(message);
      return nullptr;
    }
    return message;
  }

  GDBusConnection* connection_ = nullptr;
};

TEST(SilentService, EveryCallGivesUpAtItsTimeOut) {
  SilentSecretService silent;
  const struct {
    const char* name;
    std::function<bool(SecretServiceEntry&)> call;
  } calls[] = {
      {"write", [](SecretServiceEntry& e) { return e.write("x").ok(); }},
      {"read", [](SecretServiceEntry& e) { return e.read().ok(); }},
      {"remove", [](SecretServiceEntry& e) { return e.remove().ok(); }},
  };
  // The first call waits for its time-out; having waited once, the process does not wait again,
  // whatever the call and whichever the entry.
  bool first = true;
  for (const auto& c : calls) {
    SecretServiceEntry entry(kService, "kdev", 300ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.call(entry)) << c.name;
    const auto waited = std::chrono::steady_clock::now() - started;
    if (first) {
      EXPECT_GE(waited, 300ms) << c.name;
      EXPECT_LT(waited, 3s) << c.name;
    } else {
      EXPECT_LT(waited, 100ms) << c.name;
    }
    first = false;
  }
}

TEST(SilentService, DeviceKeyFallsBackToTheFileWithinTheTimeOut) {
  SilentSecretService silent;
  testing::TempFolder temp;
  const auto record = wire::read_json<wire::Gespeichert>(kRecord).value();
  const auto started = std::chrono::steady_clock::now();
  {
    SecretServiceEntry entry(kService, "kdev", 300ms);
    ASSERT_TRUE(identity::DeviceKeyStore(entry, temp.path()).save(record));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "the fallback waits out the time-out only once";
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "kdev.json"));
  SecretServiceEntry entry(kService, "kdev", 300ms);
  auto loaded = identity::DeviceKeyStore(entry, temp.path()).load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(wire::write_json(*loaded), kRecord);
}

TEST(NoService, CallsFailWithoutABus) {
  SecretServiceEntry entry(kService, "kdev", 2s);
  EXPECT_FALSE(entry.write("x"));
  EXPECT_FALSE(entry.read());
  EXPECT_FALSE(entry.remove());
}

TEST(NoService, DeviceKeyGoesToThePrivateFile) {
  testing::TempFolder temp;
  SecretServiceEntry entry(kService, "kdev", 2s);
  identity::DeviceKeyStore store(entry, temp.path() / "config");
  ASSERT_TRUE(store.save(wire::read_json<wire::Gespeichert>(kRecord).value()));
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "config" / "kdev.json"));
  ASSERT_TRUE(store.load());
  EXPECT_EQ(wire::write_json(*store.load()), kRecord);
  store.remove();
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "config" / "kdev.json"));
}

}  // namespace
}  // namespace quorvel::platform
