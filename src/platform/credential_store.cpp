#include "platform/credential_store.hpp"

#include <libsecret/secret.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace quorvel::platform {

namespace {

// Entries are told apart by these two attributes; the schema name keeps our entries apart from
// other programs' entries that happen to use the same attribute names.
const SecretSchema* entry_schema() {
  static const SecretSchema schema = {
      "tovk.veltrano.quorvel.Credential",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
  };
  return &schema;
}

// Cancels its GCancellable when the time-out passes before the call it guards is done.
// libsecret's synchronous calls spin a main loop of their own; cancelling is the one way in.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds timeout) : cancellable_(g_cancellable_new()) {
    watcher_ = std::thread([this, timeout] {
      std::unique_lock lock(mutex_);
      if (!done_changed_.wait_for(lock, timeout, [this] { return done_; })) {
        expired_ = true;
        g_cancellable_cancel(cancellable_);
      }
    });
  }
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    watcher_.join();
    g_object_unref(cancellable_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  GCancellable* cancellable() const { return cancellable_; }
  bool expired() {
    std::lock_guard lock(mutex_);
    return expired_;
  }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  bool expired_ = false;
  std::thread watcher_;
};

constexpr const char* kUnresponsive = "Schlüsselbund antwortet nicht (Zeitlimit)";

std::string failure_text(GError* error, Deadline& deadline, bool& unresponsive) {
  unresponsive = unresponsive || deadline.expired();
  std::string text = deadline.expired() ? kUnresponsive : (error != nullptr ? error->message : "Schlüsselbund nicht verfügbar");
  if (error != nullptr) g_error_free(error);
  return text;
}

}  // namespace

Status SecretServiceEntry::write(const std::string& secret) {
  if (unresponsive_) return Err{std::string(kUnresponsive)};
  Deadline deadline(timeout_);
  GError* error = nullptr;
  const std::string label = service_ + " (" + account_ + ")";
  const gboolean stored =
      secret_password_store_sync(entry_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                 deadline.cancellable(), &error, "service", service_.c_str(), "account",
                                 account_.c_str(), nullptr);
  if (!stored || error != nullptr) return Err{failure_text(error, deadline, unresponsive_)};
  return {};
}

Result<std::optional<std::string>> SecretServiceEntry::read() {
  if (unresponsive_) return Err{std::string(kUnresponsive)};
  Deadline deadline(timeout_);
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(entry_schema(), deadline.cancellable(), &error, "service",
                                              service_.c_str(), "account", account_.c_str(), nullptr);
  if (error != nullptr) {
    if (secret != nullptr) secret_password_free(secret);
    return Err{failure_text(error, deadline, unresponsive_)};
  }
  if (secret == nullptr) return std::optional<std::string>();
  std::optional<std::string> value(secret);
  secret_password_free(secret);  // wipes the secret's memory before freeing it
  return value;
}

Status SecretServiceEntry::remove() {
  if (unresponsive_) return Err{std::string(kUnresponsive)};
  Deadline deadline(timeout_);
  GError* error = nullptr;
  secret_password_clear_sync(entry_schema(), deadline.cancellable(), &error, "service", service_.c_str(), "account",
                             account_.c_str(), nullptr);
  if (error != nullptr) return Err{failure_text(error, deadline, unresponsive_)};
  return {};
}

}  // namespace quorvel::platform
