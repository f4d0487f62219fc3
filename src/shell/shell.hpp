#pragma once
// Our small desktop shell over GTK 3 and WebKitGTK: windows with one web view each, the
// application's own URI scheme, the page object, calls from the page and events to it.
//
// Everything here runs on the UI thread except `emit` and the answers to calls, which may come
// from any thread and reach the UI thread through `dispatch`.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "shell_call/call.hpp"

namespace quorvel::shell {

struct SchemeResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Type among them
  std::vector<std::uint8_t> body;
};

struct ShellOptions {
  std::string app_id;  // names the per-user folders that keep the web view's data
  std::string scheme;  // the application's own URI scheme, e.g. "quorvel"
  std::string origin;  // its origin, e.g. "quorvel://localhost"
  std::vector<std::string> preferred_languages;
  std::function<SchemeResponse(std::string_view uri)> serve;
  std::function<void(Call, Reply)> on_call;
};

struct WindowOptions {
  std::string label;
  std::string title;
  std::string url;  // relative to the origin
  int width = 800, height = 600;
  int min_width = 0, min_height = 0;
};

class WebWindow;

class Shell {
 public:
  // Connects to the display; fails with a description when there is none.
  static Result<std::unique_ptr<Shell>> start(ShellOptions options);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // 8-bit RGBA rows of a square picture, used for every window.
  void set_default_icon(std::span<const std::uint8_t> rgba, int size);

  Status open_window(const WindowOptions& options);

  // False when no open window has that label.
  bool set_title(std::string_view label, std::string_view title);

  // Delivers a named event with a text payload to the page of every open window. Any thread.
  void emit(std::string event, std::string payload);

  // Runs the event loop until the last window has been closed.
  void run();

  const ShellOptions& options() const { return options_; }
  // Whether `uri` lies within the application's own origin.
  bool is_own_uri(std::string_view uri) const;

 private:
  explicit Shell(ShellOptions options);
  void window_closed();

  ShellOptions options_;
  struct Web;
  std::unique_ptr<Web> web_;
  std::vector<std::unique_ptr<WebWindow>> windows_;
  int open_windows_ = 0;

  friend class WebWindow;
};

// The page's preferred languages from the desktop's locale names (as g_get_language_names gives
// them): "de_AT.UTF-8" becomes "de-AT"; "C" and "POSIX" name no language.
std::vector<std::string> languages_from_locale(std::span<const std::string> locale_names);

}  // namespace quorvel::shell
