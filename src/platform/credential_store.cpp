#include "platform/credential_store.hpp"

#include <libsecret/secret.h>

#include "platform/secret_service_prompts.hpp"

#include <atomic>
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
// While the service shows a prompt the clock stands still: the user's time is not cut off; once
// the prompt is answered, the rest of the call has a whole time-out again.
class Deadline final : public PromptListener {
 public:
  explicit Deadline(std::chrono::milliseconds timeout) : cancellable_(g_cancellable_new()) {
    watcher_ = std::thread([this, timeout] {
      std::unique_lock lock(mutex_);
      while (!done_) {
        if (prompting_) {
          changed_.wait(lock, [this] { return done_ || !prompting_; });
          continue;
        }
        const auto until = std::chrono::steady_clock::now() + timeout;
        if (changed_.wait_until(lock, until, [this] { return done_ || prompting_; })) continue;
        expired_ = true;
        g_cancellable_cancel(cancellable_);
        return;
      }
    });
  }
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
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

  void prompt_started() override { set_prompting(true); }
  void prompt_ended() override { set_prompting(false); }

 private:
  void set_prompting(bool prompting) {
    {
      std::lock_guard lock(mutex_);
      prompting_ = prompting;
    }
    changed_.notify_all();
  }

  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool prompting_ = false;
  bool expired_ = false;
  std::thread watcher_;
};

constexpr const char* kUnresponsive = "Schlüsselbund antwortet nicht (Zeitlimit)";
constexpr const char* kDeclined = "Schlüsselbund-Abfrage abgelehnt";

// Set once a call ran out of time: a service that did not answer once is not waited for again
// by this process.
std::atomic<bool> service_unresponsive{false};

// One call to the service: its connection, its deadline, and what became of both.
class ServiceCall {
 public:
  explicit ServiceCall(std::chrono::milliseconds timeout) : deadline_(timeout) {
    service_ = open_prompting_service(deadline_, deadline_.cancellable(), &error_);
  }
  ~ServiceCall() {
    if (service_ != nullptr) g_object_unref(service_);
    if (error_ != nullptr) g_error_free(error_);
  }
  ServiceCall(const ServiceCall&) = delete;
  ServiceCall& operator=(const ServiceCall&) = delete;

  // The connection, or null when it could not be opened (then failure() says why).
  SecretService* service() const { return service_; }
  GCancellable* cancellable() const { return deadline_.cancellable(); }
  GError** error() { return &error_; }
  bool failed() const { return error_ != nullptr; }

  // Why the call failed; notes a time-out for the process and a dismissed prompt for `declined`.
  std::string failure(bool& declined) {
    if (deadline_.expired()) {
      service_unresponsive = true;
      return kUnresponsive;
    }
    if (service_ != nullptr && prompt_dismissed(service_)) {
      declined = true;
      return kDeclined;
    }
    return error_ != nullptr ? error_->message : "Schlüsselbund nicht verfügbar";
  }

 private:
  Deadline deadline_;
  SecretService* service_ = nullptr;
  GError* error_ = nullptr;
};

GHashTable* entry_attributes(const std::string& service, const std::string& account) {
  return secret_attributes_build(entry_schema(), "service", service.c_str(), "account", account.c_str(), nullptr);
}

}  // namespace

std::optional<std::string> SecretServiceEntry::refusal() const {
  if (service_unresponsive) return std::string(kUnresponsive);
  if (declined_) return std::string(kDeclined);
  return std::nullopt;
}

Status SecretServiceEntry::write(const std::string& secret) {
  if (auto refused = refusal()) return Err{std::move(*refused)};
  ServiceCall call(timeout_);
  if (call.service() == nullptr) return Err{call.failure(declined_)};
  GHashTable* attributes = entry_attributes(service_, account_);
  SecretValue* value = secret_value_new(secret.c_str(), -1, "text/plain");
  const std::string label = service_ + " (" + account_ + ")";
  const gboolean stored = secret_service_store_sync(call.service(), entry_schema(), attributes, SECRET_COLLECTION_DEFAULT,
                                                    label.c_str(), value, call.cancellable(), call.error());
  secret_value_unref(value);
  g_hash_table_unref(attributes);
  if (!stored || call.failed()) return Err{call.failure(declined_)};
  return {};
}

Result<std::optional<std::string>> SecretServiceEntry::read() {
  if (auto refused = refusal()) return Err{std::move(*refused)};
  ServiceCall call(timeout_);
  if (call.service() == nullptr) return Err{call.failure(declined_)};
  GHashTable* attributes = entry_attributes(service_, account_);
  SecretValue* value = secret_service_lookup_sync(call.service(), entry_schema(), attributes, call.cancellable(), call.error());
  g_hash_table_unref(attributes);
  if (call.failed()) {
    if (value != nullptr) secret_value_unref(value);
    return Err{call.failure(declined_)};
  }
  if (value == nullptr) return std::optional<std::string>();
  gsize length = 0;
  const gchar* text = secret_value_get(value, &length);
  std::optional<std::string> secret(std::string(text, length));
  secret_value_unref(value);  // the value's memory is wiped when it is freed
  return secret;
}

Status SecretServiceEntry::remove() {
  if (auto refused = refusal()) return Err{std::move(*refused)};
  ServiceCall call(timeout_);
  if (call.service() == nullptr) return Err{call.failure(declined_)};
  GHashTable* attributes = entry_attributes(service_, account_);
  secret_service_clear_sync(call.service(), entry_schema(), attributes, call.cancellable(), call.error());
  g_hash_table_unref(attributes);
  if (call.failed()) return Err{call.failure(declined_)};
  return {};
}

}  // namespace quorvel::platform
