/* Loaded into the window program with LD_PRELOAD by real-window tests: records every event that
   the window hands to its page, one line each in the file named by QUORVEL_EVENT_TAP:

     <event name> <SHA-256 of the payload, lower-case hex>

   The payload's hash matches the simulated gateway's log of the frames it sent. The call goes on
   to WebKit unchanged; the arguments are only read, their reference left as the caller made it.
   Without QUORVEL_EVENT_TAP nothing is recorded. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

typedef void (*CallFunction)(WebKitWebView*, const gchar*, gssize, GVariant*, const char*, const char*, GCancellable*,
                             GAsyncReadyCallback, gpointer);

static void record(GVariant* arguments) {
  static FILE* tap = NULL;
  static gboolean opened = FALSE;
  if (!opened) {
    opened = TRUE;
    const char* path = getenv("QUORVEL_EVENT_TAP");
    if (path && *path) tap = fopen(path, "a");
  }
  if (!tap || !arguments || !g_variant_is_of_type(arguments, G_VARIANT_TYPE_VARDICT)) return;
  const gchar* name = NULL;
  const gchar* payload = NULL;
  if (!g_variant_lookup(arguments, "name", "&s", &name) || !g_variant_lookup(arguments, "payload", "&s", &payload)) return;
  gchar* hash = g_compute_checksum_for_string(G_CHECKSUM_SHA256, payload, -1);
  fprintf(tap, "%s %s\n", name, hash);
  fflush(tap);
  g_free(hash);
}

void webkit_web_view_call_async_javascript_function(WebKitWebView* view, const gchar* body, gssize length,
                                                    GVariant* arguments, const char* world_name,
                                                    const char* source_uri, GCancellable* cancellable,
                                                    GAsyncReadyCallback callback, gpointer user_data) {
  static CallFunction call = NULL;
  if (!call) {
    void* found = dlsym(RTLD_NEXT, "webkit_web_view_call_async_javascript_function");
    memcpy(&call, &found, sizeof call);  /* a data pointer to a function pointer, as POSIX allows */
  }
  record(arguments);
  call(view, body, length, arguments, world_name, source_uri, cancellable, callback, user_data);
}
