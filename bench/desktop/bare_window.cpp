/*
 * Opens a GTK window whose page is read from a folder through the custom bench scheme, and prints
 * what the page reports about itself. A script injected ahead of the page's own code turns its
 * invoke calls into messages, which a handler in this process answers directly. The paint report
 * is printed and the page carries on; the round-trip report is printed and ends the process.
 * Scheme, script and handler are set up before the page is loaded, since the page depends on them
 * from its first request.
 */
#include "bare_window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The keys c and a are what on_message reads back, and postMessage returns a promise that settles
// with its reply. listen resolves to a function that does nothing, so page code can subscribe and
// unsubscribe although no event is ever delivered.
constexpr const char* page_object = R"JS(
window.__QUORVEL__ = {
  core: { invoke: (c, a) => window.webkit.messageHandlers.bench.postMessage({ c, a }) },
  event: { listen: () => Promise.resolve(() => {}) },
};
)JS";

// The match is case-sensitive and looks at the end of the path: "/app.js" gives text/javascript,
// while a font or image falls through to the generic type.
const char* content_type(const std::string& path) {
  auto ends = [&](const char* s) { return path.size() >= std::strlen(s) && path.ends_with(s); };
  if (ends(".html")) return "text/html";
  if (ends(".js")) return "text/javascript";
  if (ends(".css")) return "text/css";
  return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer dist) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  std::ifstream in(static_cast<const char*>(dist) + path, std::ios::binary);
  // The string lives on the heap because the GBytes borrows its storage instead of copying it; the
  // callback deletes it when the last reference goes, which may be after this function returns. A
  // file that can't be opened gives an empty body.
  auto* body = new std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type(path));
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "bench://localhost");
  // The response takes ownership of the headers, so they are not released below with the other
  // objects.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* command = jsc_value_object_get_property(message, "c");
  gchar* name = jsc_value_to_string(command);
  const std::string c = name;
  g_free(name);
  g_object_unref(command);
  if (c == "bench_painted") {
    std::printf("painted\n");
    // Stdout is a pipe when desktop_bench starts this process, so it is fully buffered. The parent
    // takes the paint time when the line arrives, and an unflushed line would arrive late.
    std::fflush(stdout);
  } else if (c == "bench_round_trips") {
    JSCValue* args = jsc_value_object_get_property(message, "a");
    JSCValue* calls = jsc_value_object_get_property(args, "calls");
    JSCValue* ms = jsc_value_object_get_property(args, "ms");
    // Milliseconds for the whole batch become nanoseconds per call: 50 ms over 1000 calls prints
    // 50000.
    std::printf("round_trip %.0f\n", jsc_value_to_double(ms) * 1e6 / jsc_value_to_double(calls));
    std::fflush(stdout);
    // Ends the process without unwinding GTK or flushing stdio, hence the flush before it. This
    // call gets no reply.
    std::_Exit(0);
  }
  // Other commands, whatever their name, are answered with null, so the page's ordinary calls
  // resolve without a backend.
  JSCValue* null = jsc_value_new_null(jsc_value_get_context(message));
  webkit_script_message_reply_return_value(reply, null);
  g_object_unref(null);
  return TRUE;
}

}  // namespace

int run_bare_window(const std::string& dist) {
  if (!gtk_init_check(nullptr, nullptr)) return 101;
  WebKitWebContext* context = webkit_web_context_new();
  // The scheme handler keeps this raw pointer, so dist must outlive the main loop; it does,
  // because gtk_main runs inside this function.
  webkit_web_context_register_uri_scheme(context, "bench", serve, const_cast<char*>(dist.c_str()), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bench");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bench");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bench", G_CALLBACK(on_message), nullptr);
  // Injection at document start guarantees that window.__QUORVEL__ exists before the page's
  // scripts look for it.
  WebKitUserScript* script = webkit_user_script_new(page_object, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  // Context and content manager can be set only at construction, so both are passed here.
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1060, 760);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Closing the window by hand leaves the loop and returns 0; a completed run exits from
  // on_message instead.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(view, "bench://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
