#pragma once
// Which of the shell's own commands ("plugin:<plug-in>|<command>") the page may call. The
// program's own commands are not in these tables: from our own page they always reach the
// dispatcher, and from any other page nothing is accepted.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace quorvel::desktop {

// Who sent a call: whether it came from the top frame of the application's own origin, and the
// labels of its window and web view.
struct Caller {
  bool own_page = false;
  std::string_view window;
  std::string_view webview;
};

struct Grant {
  bool local_only = true;                     // only the application's own page
  std::vector<std::string> window_patterns;   // glob patterns over window labels
  std::vector<std::string> webview_patterns;  // glob patterns over web-view labels
};

struct AccessTables {
  std::map<std::string, std::vector<Grant>, std::less<>> allowed;
  std::map<std::string, std::vector<Grant>, std::less<>> denied;
};

// The tables of this program: the default command sets of the shell's nine built-in plug-ins
// for the window "main", nothing of the update plug-in, nothing denied.
AccessTables build_access_tables();

enum class Route {
  dispatcher,  // one of the program's own commands: the dispatcher decides whether it knows it
  shell,       // a shell command the tables allow
};

// Where a call goes, or the refusal text "Command {} not allowed by ACL".
Result<Route> route_call(const AccessTables& tables, std::string_view command, const Caller& caller);

}  // namespace quorvel::desktop
