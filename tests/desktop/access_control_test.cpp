/*
 * Checks who may call what: route_call takes the access tables, a command name and the caller, and
 * yields either a route or an error text. Commands with the "plugin:" prefix need a grant that
 * matches the calling window and go to the shell, while other names go to the dispatcher if the
 * page is the program's own. The tests use the built-in tables as well as small hand-made ones
 * that show how patterns and denials combine.
 */
#include "desktop/access_control.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel::desktop {
namespace {

constexpr Caller main_page{.own_page = true, .window = "main", .webview = "main"};
// Differs from main_page just in its names, and foreign_page just in own_page, so a changed
// outcome can be put down to one of the two.
constexpr Caller other_window{.own_page = true, .window = "second", .webview = "second"};
constexpr Caller foreign_page{.own_page = false, .window = "main", .webview = "main"};

struct CallCase {
  std::string command;
  Caller caller;
  std::optional<Route> route;  // nothing: refused
};

TEST(AccessControl, RoutesOrRefusesEachCall) {
  const auto tables = build_access_tables();
  // Names must match exactly: a trailing blank or a capital letter turns a granted plugin command
  // into a refused one. An unknown name without the prefix still gets a route, because whether it
  // exists is left to the dispatcher.
  const CallCase cases[] = {
      {"plugin:event|listen", main_page, Route::shell},
      {"plugin:event|unlisten", main_page, Route::shell},
      {"plugin:window|title", main_page, Route::shell},
      {"plugin:app|version", main_page, Route::shell},
      {"plugin:menu|set_as_windows_menu_for_nsapp", main_page, Route::shell},
      {"plugin:window|set_title", main_page, std::nullopt},
      {"plugin:window|close", main_page, std::nullopt},
      {"plugin:window|start_dragging", main_page, std::nullopt},
      {"plugin:webview|create_webview_window", main_page, std::nullopt},
      {"plugin:app|set_app_theme", main_page, std::nullopt},
      {"plugin:updater|check", main_page, std::nullopt},
      {"plugin:updater|download_and_install", main_page, std::nullopt},
      {"plugin:event|listen ", main_page, std::nullopt},
      {"plugin:Event|listen", main_page, std::nullopt},
      {"plugin:", main_page, std::nullopt},
      {"plugin:event|listen", other_window, std::nullopt},
      {"plugin:event|listen", foreign_page, std::nullopt},
      {"plugin:window|title", foreign_page, std::nullopt},
      // The program's own commands: the dispatcher, whatever the window, but only for our page.
      {"login", main_page, Route::dispatcher},
      {"current_user", other_window, Route::dispatcher},
      {"no_such_command", main_page, Route::dispatcher},
      {"login", foreign_page, std::nullopt},
      {"current_user", foreign_page, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = route_call(tables, c.command, c.caller);
    if (c.route) {
      ASSERT_TRUE(r.ok()) << c.command << ": " << r.error();
      EXPECT_EQ(*r, *c.route) << c.command;
    } else {
      ASSERT_FALSE(r.ok()) << c.command;
      // The refusal names the command as it was sent, with the same wording for a missing grant,
      // the wrong window and a foreign page.
      EXPECT_EQ(r.error(), "Command " + c.command + " not allowed by ACL");
    }
  }
}

TEST(AccessControl, TablesGrantExactlyTheDefaultSetsToTheMainWindow) {
  const auto tables = build_access_tables();
  EXPECT_EQ(tables.allowed.size(), 92u);
  EXPECT_TRUE(tables.denied.empty());
  std::map<std::string, int> per_plugin;
  for (const auto& [key, grants] : tables.allowed) {
    ASSERT_TRUE(key.starts_with("plugin:")) << key;
    ASSERT_EQ(grants.size(), 1u) << key;
    EXPECT_TRUE(grants[0].local_only) << key;
    EXPECT_EQ(grants[0].window_patterns, std::vector<std::string>{"main"}) << key;
    EXPECT_TRUE(grants[0].webview_patterns.empty()) << key;
    // Skips the 7 characters of "plugin:" and stops at the bar: in "plugin:window|title" the bar
    // is at index 13, so 13 - 7 = 6 characters give "window".
    ++per_plugin[key.substr(7, key.find('|') - 7)];
  }
  const std::map<std::string, int> expected{{"app", 8},      {"event", 4}, {"image", 5},
                                            {"menu", 22},    {"path", 8},  {"resources", 1},
                                            {"tray", 12},    {"webview", 4}, {"window", 28}};
  EXPECT_EQ(per_plugin, expected);
}

TEST(AccessControl, WindowPatternsAreGlobs) {
  AccessTables tables;
  tables.allowed["plugin:x|y"] = {Grant{.local_only = true, .window_patterns = {"pop-*"}, .webview_patterns = {}}};
  // The window pop-bad matches the grant's pop-* as well, so its refusal below shows that a denial
  // outweighs a grant; main matches neither pattern and is refused for want of a grant.
  tables.denied["plugin:x|y"] = {Grant{.local_only = true, .window_patterns = {"pop-bad"}, .webview_patterns = {}}};
  const auto with_window = [](std::string_view w) { return Caller{.own_page = true, .window = w, .webview = w}; };
  EXPECT_TRUE(route_call(tables, "plugin:x|y", with_window("pop-1")).ok());
  EXPECT_FALSE(route_call(tables, "plugin:x|y", with_window("pop-bad")).ok());
  EXPECT_FALSE(route_call(tables, "plugin:x|y", with_window("main")).ok());
}

}  // namespace
}  // namespace quorvel::desktop
