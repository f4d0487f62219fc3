#include "shell/web_window.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/wipe.hpp"
#include "crypto/random.hpp"
#include "shell/dispatch.hpp"
#include "shell/gl_renderer.hpp"
#include "shell/js_value.hpp"
#include "shell/page_object.hpp"
#include "wire/call_arguments.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::shell {
namespace {

// The secret that only our injected page object knows: how a message proves it comes from it.
std::string random_token() {
  std::array<std::uint8_t, 16> bytes;
  crypto::random_bytes(bytes);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) out += {hex[b >> 4], hex[b & 15]};
  return out;
}

// A pending answer to one script message. WebKit objects may only be touched on the UI thread,
// so the answer and the release both travel there.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  bool claim() { return !answered_.exchange(true); }

  void send(const Answer& answer) {
    // The answer crosses to the page as one string, the envelope {ok, value} as JSON text, which
    // the page object parses and unpacks. A string is copied in one piece; a value built here
    // would be copied member by member, which costs far more than the parse for a long list.
    std::string envelope;
    envelope.reserve(answer.json.size() + 24);
    envelope.append(answer.ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"value\":").append(answer.json).append("}");
    if (!g_utf8_validate(envelope.data(), static_cast<gssize>(envelope.size()), nullptr)) {
      envelope = std::string("{\"ok\":false,\"value\":") + json_string(invalid_answer_text) + "}";
    }
    // The bytes are read into the string value at once, while `envelope` still lives.
    GBytes* bytes = g_bytes_new_static(envelope.data(), envelope.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context_, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::atomic<bool> answered_{false};
};

Reply make_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
  std::shared_ptr<PendingReply> pending(new PendingReply(reply, context),
                                        [](PendingReply* p) { dispatch([p] { delete p; }); });
  return [pending](Answer answer) {
    if (!pending->claim()) return;
    // Commands answered inline are answered at once, without another turn of the loop.
    if (on_ui_thread()) {
      pending->send(answer);
      return;
    }
    dispatch([pending, answer = std::move(answer)] { pending->send(answer); });
  };
}

std::string string_property(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  std::string out;
  if (jsc_value_is_string(v)) {
    // As bytes: a NUL inside the text would end a C string early, and a command name must match
    // whole.
    GBytes* bytes = jsc_value_to_string_as_bytes(v);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (data) out.assign(data, size);
    g_bytes_unref(bytes);
  }
  g_object_unref(v);
  return out;
}

std::string valid_utf8(const std::string& s) {
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return s;
  gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
  std::string out = fixed;
  g_free(fixed);
  return out;
}

// Links meant for a new window open in the user's browser, never inside the app.
void open_in_browser(const char* uri) {
  if (!uri) return;
  const std::string_view u(uri);
  if (!(u.starts_with("https://") || u.starts_with("http://") || u.starts_with("mailto:"))) return;
  const gchar* argv[] = {"xdg-open", uri, nullptr};
  g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                nullptr, nullptr, nullptr, nullptr);
}

// Composited pages are drawn through OpenGL. Where OpenGL draws on the CPU, drawing them without
// compositing is several times faster (the traffic map's particles: from about 10 to 45 frames a
// second), so such machines turn compositing off; machines with a GPU, or whose renderer cannot
// be asked, keep WebKit's default. The renderer is asked once per process.
void choose_acceleration(WebKitSettings* settings) {
  static const bool software = [] {
    const auto renderer = gl_renderer();
    return renderer && is_software_renderer(*renderer);
  }();
  if (software) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace

WebWindow::WebWindow(Shell& shell, WebKitWebContext* context, const WindowOptions& options)
    : shell_(shell), label_(options.label), token_(random_token()) {
  const auto& origin = shell.options().origin;

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string handler(message_handler_name);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(), nullptr);
  g_signal_connect(content, ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(on_message), this);
  const std::string own_pages = origin + "/*";
  const gchar* allow[] = {own_pages.c_str(), nullptr};
  const std::string source = page_object_script(token_);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE, nullptr);
  choose_acceleration(settings);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), options.width, options.height);
  GdkGeometry limits{};
  limits.min_width = options.min_width;
  limits.min_height = options.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);

  webkit_web_view_load_uri(view_, (origin + "/" + options.url).c_str());
  gtk_widget_show_all(window_);
}

WebWindow::~WebWindow() {
  if (window_) gtk_widget_destroy(window_);
}

void WebWindow::set_title(std::string_view title) {
  if (window_) gtk_window_set_title(GTK_WINDOW(window_), std::string(title).c_str());
}

void WebWindow::deliver_event(const std::string& event, const std::string& payload) {
  if (!view_) return;
  const char* uri = webkit_web_view_get_uri(view_);
  if (!uri || !shell_.is_own_uri(uri)) return;
  // Name and payload travel as arguments of a function call, never as script text.
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "name", g_variant_new_string(valid_utf8(event).c_str()));
  g_variant_builder_add(&args, "{sv}", "payload", g_variant_new_string(valid_utf8(payload).c_str()));
  // WebKit only borrows the arguments: the reference is ours to drop once the call is made.
  GVariant* arguments = g_variant_ref_sink(g_variant_builder_end(&args));
  const std::string body = std::string("const deliver = window.") + std::string(event_function_name) +
                           ";\nif (typeof deliver === \"function\") deliver(name, payload);";
  webkit_web_view_call_async_javascript_function(
      view_, body.c_str(), -1, arguments, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);  // a page that is loading anew simply misses the event
      },
      nullptr);
  g_variant_unref(arguments);
}

gboolean WebWindow::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               WebWindow* self) {
  Reply answer = make_reply(reply, jsc_value_get_context(message));
  Call call;
  call.window = self->label_;
  std::string json = "{}";
  JSCValue* bytes = nullptr;
  std::string token;
  if (jsc_value_is_object(message)) {
    token = string_property(message, "t");
    call.command = string_property(message, "c");
    if (jsc_value_object_has_property(message, "b")) {
      bytes = jsc_value_object_get_property(message, "b");
    } else if (jsc_value_object_has_property(message, "j")) {
      json = string_property(message, "j");
    }
  }
  // Only the page object of the top frame knows the token, and only our own origin gets it.
  const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  call.own_page = !token.empty() && token == self->token_ && uri && self->shell_.is_own_uri(uri);

  if (bytes) {
    auto payload = bytes_from_js(bytes);
    g_object_unref(bytes);
    if (!payload) {
      answer(rejection("invalid args for command " + call.command + ": " + payload.error()));
      return TRUE;
    }
    call.arguments = std::move(*payload);
  } else {
    auto value = wire::parse_call_arguments(json);
    wipe_text(json);  // the arguments may carry a password
    if (!value) {
      answer(rejection("invalid args for command " + call.command + ": " + value.error()));
      return TRUE;
    }
    call.arguments = std::move(*value);
  }
  self->shell_.options().on_call(std::move(call), std::move(answer));
  return TRUE;
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     WebWindow* self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && self->shell_.is_own_uri(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && webkit_navigation_action_is_user_gesture(action)) {
    open_in_browser(uri);
  }
  return TRUE;
}

void WebWindow::on_destroy(GtkWidget*, WebWindow* self) {
  self->window_ = nullptr;
  self->view_ = nullptr;
  self->shell_.window_closed();
}

}  // namespace quorvel::shell
