#include "platform/secret_service_prompts.hpp"

#include <cstdlib>
#include <initializer_list>

namespace quorvel::platform {

namespace {

struct PromptingService {
  SecretService parent;
  PromptListener* listener;
  gboolean dismissed;
};

struct PromptingServiceClass {
  SecretServiceClass parent_class;
};

G_DEFINE_TYPE(PromptingService, prompting_service, SECRET_TYPE_SERVICE)

PromptingService* as_prompting(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, prompting_service_get_type(), PromptingService);
}

bool display_available() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

GError* dismissed_error() {
  return g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "Abfrage des Schlüsselbunds abgelehnt");
}

// The prompt's result, or null with `error` set; a dismissed prompt counts as an error here so
// that the call it belongs to fails.
GVariant* settle(PromptingService* self, GVariant* result, GError** error) {
  self->listener->prompt_ended();
  if (result == nullptr && (error == nullptr || *error == nullptr)) {
    self->dismissed = TRUE;
    g_propagate_error(error, dismissed_error());
  }
  return result;
}

GVariant* prompt_sync(SecretService* service, SecretPrompt* prompt, GCancellable* cancellable,
                      const GVariantType* return_type, GError** error) {
  auto* self = as_prompting(service);
  if (!display_available()) {
    self->dismissed = TRUE;
    g_propagate_error(error, dismissed_error());
    return nullptr;
  }
  self->listener->prompt_started();
  GError* failure = nullptr;
  GVariant* result = secret_prompt_perform_sync(prompt, nullptr, cancellable, return_type, &failure);
  GVariant* settled = settle(self, result, &failure);
  if (failure != nullptr) g_propagate_error(error, failure);
  return settled;
}

void prompt_performed(GObject* prompt, GAsyncResult* result, gpointer data) {
  GTask* task = G_TASK(data);
  auto* self = as_prompting(g_task_get_source_object(task));
  GError* failure = nullptr;
  GVariant* value = settle(self, secret_prompt_perform_finish(SECRET_PROMPT(prompt), result, &failure), &failure);
  if (failure != nullptr) {
    g_task_return_error(task, failure);
  } else {
    g_task_return_pointer(task, value, reinterpret_cast<GDestroyNotify>(g_variant_unref));
  }
  g_object_unref(task);
}

void prompt_async(SecretService* service, SecretPrompt* prompt, const GVariantType* return_type,
                  GCancellable* cancellable, GAsyncReadyCallback callback, gpointer user_data) {
  auto* self = as_prompting(service);
  GTask* task = g_task_new(service, cancellable, callback, user_data);
  if (!display_available()) {
    self->dismissed = TRUE;
    g_task_return_error(task, dismissed_error());
    g_object_unref(task);
    return;
  }
  self->listener->prompt_started();
  secret_prompt_perform(prompt, nullptr, return_type, cancellable, prompt_performed, task);
}

GVariant* prompt_finish(SecretService*, GAsyncResult* result, GError** error) {
  return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

void prompting_service_class_init(PromptingServiceClass* klass) {
  auto* service_class = reinterpret_cast<SecretServiceClass*>(klass);
  service_class->prompt_sync = prompt_sync;
  service_class->prompt_async = prompt_async;
  service_class->prompt_finish = prompt_finish;
}

void prompting_service_init(PromptingService* self) {
  self->listener = nullptr;
  self->dismissed = FALSE;
}

}  // namespace

SecretService* open_prompting_service(PromptListener& listener, GCancellable* cancellable, GError** error) {
  SecretService* service =
      secret_service_open_sync(prompting_service_get_type(), nullptr, SECRET_SERVICE_NONE, cancellable, error);
  if (service != nullptr) as_prompting(service)->listener = &listener;
  return service;
}

bool prompt_dismissed(SecretService* service) { return as_prompting(service)->dismissed != FALSE; }

}  // namespace quorvel::platform
