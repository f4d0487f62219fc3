/*
 * Expands a fixed list of plug-in commands into a table keyed by full command name, and decides
 * calls against such tables. build_access_tables produces the tables; route_call takes them as an
 * argument, looks at the denied grants before the allowed ones, and refuses whatever no grant
 * covers. A grant is tested against the caller's page and labels, so the same command can be open
 * to one window and closed to another.
 */
#include "desktop/access_control.hpp"

#include <fnmatch.h>

#include <array>
#include <utility>

namespace quorvel::desktop {
namespace {

struct PluginDefaults {
  std::string_view plugin;
  std::vector<std::string_view> commands;
};

// The default sets of the built-in plug-ins, as the window "main" may call them.
const std::array<PluginDefaults, 9>& default_sets() {
  // Built on the first call and shared by later ones. The views inside point at string literals,
  // so they never dangle.
  static const std::array<PluginDefaults, 9> sets{{
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
        "version", "shell_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
        "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
        "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
        "text"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
        "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
        "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
        "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
        "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
        "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"}},
  }};
  return sets;
}

// fnmatch needs terminated strings, which a string_view does not promise, hence the copy of the
// label. An error from fnmatch is nonzero too and so counts as no match. The pattern "main"
// matches the label "main" but not "main2".
bool glob_matches(const std::string& pattern, std::string_view label) {
  return fnmatch(pattern.c_str(), std::string(label).c_str(), 0) == 0;
}

bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
  for (const auto& p : patterns) {
    if (glob_matches(p, label)) return true;
  }
  return false;
}

// The page check comes first and no label can override it. After that one matching label of either
// kind is enough; a grant with both pattern lists empty matches nobody.
bool grant_matches(const Grant& grant, const Caller& caller) {
  if (grant.local_only && !caller.own_page) return false;
  return any_matches(grant.webview_patterns, caller.webview) || any_matches(grant.window_patterns, caller.window);
}

bool any_grant_matches(const std::map<std::string, std::vector<Grant>, std::less<>>& table, std::string_view key,
                       const Caller& caller) {
  // The map's std::less<> lets find take the string_view directly, without building a std::string
  // for the key.
  auto it = table.find(key);
  if (it == table.end()) return false;
  for (const auto& grant : it->second) {
    if (grant_matches(grant, caller)) return true;
  }
  return false;
}

}  // namespace

AccessTables build_access_tables() {
  AccessTables tables;
  for (const auto& set : default_sets()) {
    for (auto command : set.commands) {
      std::string key = "plugin:";
      key.append(set.plugin).append("|").append(command);
      // The finished key reads like "plugin:event|listen", the exact text route_call looks up. The
      // empty web-view list adds no matches, so the window label alone decides.
      tables.allowed[std::move(key)] = {Grant{.local_only = true, .window_patterns = {"main"}, .webview_patterns = {}}};
    }
  }
  return tables;
}

Result<Route> route_call(const AccessTables& tables, std::string_view command, const Caller& caller) {
  auto refused = [&] { return Err{"Command " + std::string(command) + " not allowed by ACL"}; };
  if (!command.starts_with("plugin:")) {
    if (caller.own_page) return Route::dispatcher;
    return refused();
  }
  // Denied grants are tested first, so a denial wins when a command has matching grants in both
  // tables.
  if (any_grant_matches(tables.denied, command, caller)) return refused();
  if (any_grant_matches(tables.allowed, command, caller)) return Route::shell;
  return refused();
}

}  // namespace quorvel::desktop
