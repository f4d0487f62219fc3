/*
 * Ties a GTK window to a WebKit view: page messages go to the shell's on_call, events come back as
 * script calls, and closing leaves the object inert.
 */
#pragma once
// One top-level window holding one web view of the application's own page.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "shell/shell.hpp"

namespace quorvel::shell {

class WebWindow {
 public:
  WebWindow(Shell& shell, WebKitWebContext* context, const WindowOptions& options);
  ~WebWindow();
  // The signal handlers hold this object's address, so it must stay in place.
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  const std::string& label() const { return label_; }
  bool is_open() const { return window_ != nullptr; }
  void set_title(std::string_view title);
  void deliver_event(const std::string& event, const std::string& payload);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             WebWindow* self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   WebWindow* self);
  static void on_destroy(GtkWidget*, WebWindow* self);

  Shell& shell_;
  std::string label_;
  // Random per window; a message with another token is still passed on, with own_page false.
  std::string token_;
  // Null once on_destroy has run, which the destructor also triggers, so shell_ must outlive this
  // object.
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace quorvel::shell
