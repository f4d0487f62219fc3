#include "shell/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "shell/dispatch.hpp"
#include "shell/web_window.hpp"
#include "shell_call/origin.hpp"

namespace quorvel::shell {

struct Shell::Web {
  WebKitWebContext* context = nullptr;
  ~Web() {
    if (context) g_object_unref(context);
  }
};

namespace {

std::string user_folder(const char* base, const std::string& app_id) {
  gchar* path = g_build_filename(base, app_id.c_str(), nullptr);
  std::string out = path;
  g_free(path);
  return out;
}

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& shell = *static_cast<Shell*>(data);
  auto response = shell.options().serve(webkit_uri_scheme_request_get_uri(request));

  // WebKit ignores Content-Encoding on custom schemes, so the body is always the plain bytes.
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
                                             body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), nullptr);
  // The content type goes into the header set: setting it apart would be dropped with it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(reply, headers);
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

Shell::Shell(ShellOptions options) : options_(std::move(options)), web_(std::make_unique<Web>()) {}

Shell::~Shell() = default;

Result<std::unique_ptr<Shell>> Shell::start(ShellOptions options) {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return Err{std::string("cannot open display: ") + (display && *display ? display : "DISPLAY is not set")};
  }
  std::unique_ptr<Shell> shell(new Shell(std::move(options)));
  const auto& o = shell->options_;

  // Local storage and the other site data persist in per-user folders named by the app.
  const std::string data = user_folder(g_get_user_data_dir(), o.app_id);
  const std::string cache = user_folder(g_get_user_cache_dir(), o.app_id);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  shell->web_->context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  WebKitWebContext* context = shell->web_->context;

  webkit_web_context_register_uri_scheme(context, o.scheme.c_str(), serve_request, shell.get(), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, o.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, o.scheme.c_str());

  if (!o.preferred_languages.empty()) {
    std::vector<const gchar*> languages;
    for (const auto& l : o.preferred_languages) languages.push_back(l.c_str());
    languages.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context, languages.data());
  }
  return shell;
}

void Shell::set_default_icon(std::span<const std::uint8_t> rgba, int size) {
  if (rgba.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * 4) return;
  GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
  GdkPixbuf* icon = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4);
  gtk_window_set_default_icon(icon);
  g_object_unref(icon);
  g_bytes_unref(bytes);
}

Status Shell::open_window(const WindowOptions& options) {
  for (const auto& w : windows_) {
    if (w->is_open() && w->label() == options.label) return Err{"a window labelled " + options.label + " is open"};
  }
  windows_.push_back(std::make_unique<WebWindow>(*this, web_->context, options));
  ++open_windows_;
  return {};
}

bool Shell::set_title(std::string_view label, std::string_view title) {
  for (const auto& w : windows_) {
    if (w->is_open() && w->label() == label) {
      w->set_title(title);
      return true;
    }
  }
  return false;
}

void Shell::emit(std::string event, std::string payload) {
  // The shell outlives every caller: the process ends without destroying it.
  dispatch([this, event = std::move(event), payload = std::move(payload)] {
    for (const auto& w : windows_) w->deliver_event(event, payload);
  });
}

void Shell::run() {
  if (open_windows_ > 0) gtk_main();
}

void Shell::window_closed() {
  if (--open_windows_ == 0) gtk_main_quit();
}

bool Shell::is_own_uri(std::string_view uri) const { return within_origin(uri, options_.origin); }

std::vector<std::string> languages_from_locale(std::span<const std::string> locale_names) {
  std::vector<std::string> out;
  for (const auto& name : locale_names) {
    std::string tag = name.substr(0, name.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX") continue;
    std::replace(tag.begin(), tag.end(), '_', '-');
    if (std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
  }
  return out;
}

}  // namespace quorvel::shell
