#include "desktop/window_program.hpp"

#include <glib.h>

#include "base/error_line.hpp"
#include "desktop/page_request.hpp"
#include "desktop/window_icon.hpp"

namespace quorvel::desktop {
namespace {

std::vector<std::string> desktop_languages() {
  std::vector<std::string> names;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) names.emplace_back(*name);
  return shell::languages_from_locale(names);
}

}  // namespace

int run_window_program(const AppContext& context, Dispatcher dispatcher, const SetupHook& setup,
                       ShellEventSink& events) {
  shell::ShellOptions options{
      .app_id = std::string(bundle_identifier),
      .scheme = std::string(app_scheme),
      .origin = std::string(app_origin),
      .preferred_languages = desktop_languages(),
      .serve =
          [&context](std::string_view uri) {
            auto page = serve_page_request(context.pages, uri, app_origin, context.policy);
            return shell::SchemeResponse{page.status, std::move(page.headers), std::move(page.body)};
          },
      .on_call =
          [&context, dispatcher = std::move(dispatcher)](shell::Call call, shell::Reply reply) {
            route_invocation(context.access, std::move(call), std::move(reply), dispatcher);
          },
  };
  auto started = shell::Shell::start(std::move(options));
  if (!started) {
    write_error_line({"Fehler beim Starten von Quorvel: ", started.error()});
    return 101;
  }
  // Never destroyed: workers may still emit while the process ends, and nothing of it needs
  // tearing down before the exit.
  shell::Shell& shell = *started->release();
  shell.set_default_icon(window_icon_rgba(), window_icon_size);

  const auto& w = context.window;
  const auto opened = shell.open_window({.label = std::string(w.label),
                                         .title = std::string(w.title),
                                         .url = std::string(w.url),
                                         .width = w.width,
                                         .height = w.height,
                                         .min_width = w.min_width,
                                         .min_height = w.min_height});
  if (!opened) {
    write_error_line({"Failed to setup app: ", opened.error()});
    return 101;
  }
  events.attach(&shell);
  if (setup) setup(shell);
  shell.run();
  return 0;
}

}  // namespace quorvel::desktop
