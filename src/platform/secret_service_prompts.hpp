#pragma once
// A Secret Service connection that reports the prompts the service puts up (create a keyring,
// unlock one) to whoever makes the call, so that a time-out can stand still while the user
// answers. Used by credential_store.cpp only.
//
// A prompt the user dismisses fails its call at once. Where no prompt can be shown (no display in
// this process's environment) a prompt is dismissed without being shown.

#include <libsecret/secret.h>

namespace quorvel::platform {

class PromptListener {
 public:
  virtual void prompt_started() = 0;
  virtual void prompt_ended() = 0;

 protected:
  ~PromptListener() = default;
};

// A new connection (the caller unrefs it), or null with `error` set. The listener must outlive
// every call made through the connection.
SecretService* open_prompting_service(PromptListener& listener, GCancellable* cancellable, GError** error);

// Whether a prompt on this connection was dismissed, by the user or for want of a display.
bool prompt_dismissed(SecretService* service);

}  // namespace quorvel::platform
