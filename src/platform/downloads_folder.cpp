/*
 * Finds the Downloads folder by trying sources in order and giving up only when the last one
 * fails. It first settles where the configuration lives, then scans `user-dirs.dirs` there line by
 * line, handing each matching value to a small parser for the quoted form. An unreadable file, a
 * missing key and a malformed value all end the same way, with the fallback below HOME. All
 * variables come through the `Environment` passed in.
 */
#include "platform/downloads_folder.hpp"

#include <fstream>
#include <string_view>

namespace quorvel::platform {
namespace {

// An empty or relative value counts as unset, so callers can build on the result without checking
// it again.
std::optional<std::string> absolute_variable(const Environment& environment, const char* name) {
  auto value = environment(name);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return value;
}

// One value of user-dirs.dirs: a double-quoted text that is either an absolute path or "$HOME"
// followed by "/..." (the only two forms the file may hold); a backslash keeps the next character.
std::optional<std::filesystem::path> parse_user_dir(std::string_view value,
                                                    const std::optional<std::string>& home) {
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  value.remove_prefix(1);
  std::string text;
  bool closed = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value has nothing to escape and is kept as text; the closing quote
    // is then missing, so the value is refused below.
    if (value[i] == '\\' && i + 1 < value.size()) {
      text += value[++i];
    } else if (value[i] == '"') {
      closed = true;
      break;
    } else {
      text += value[i];
    }
  }
  // Scanning stopped at the closing quote, so anything after it, such as a comment, is ignored.
  if (!closed) return std::nullopt;
  constexpr std::string_view kHome = "$HOME";
  // The character after `$HOME` is checked so that a longer name such as `$HOMEDIR/x` is not taken
  // for it; that text also lacks a leading slash and ends as none.
  if (text.starts_with(kHome) && (text.size() == kHome.size() || text[kHome.size()] == '/')) {
    if (!home) return std::nullopt;
    // Joined as strings on purpose: with HOME `/home/u`, `$HOME/Load` gives `/home/u/Load`. The
    // path operator `/` would see `/Load` as absolute and drop the home part.
    return std::filesystem::path(*home + text.substr(kHome.size()));
  }
  if (!text.empty() && text.front() == '/') return std::filesystem::path(text);
  return std::nullopt;
}

std::optional<std::filesystem::path> configured_download_dir(const std::filesystem::path& config_file,
                                                             const std::optional<std::string>& home) {
  std::ifstream in(config_file);
  std::optional<std::filesystem::path> found;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view rest(line);
    // On a blank line the search returns `npos`; `std::min` cuts that to the line's length, as
    // `remove_prefix` must not go past the end.
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
    if (!rest.starts_with(kKey)) continue;
    // A later line overrides an earlier one, as when the shell sources the file.
    if (auto dir = parse_user_dir(rest.substr(kKey.size()), home)) found = dir;
  }
  // A later line that fails to parse does not erase an earlier good one, and a file that cannot be
  // opened yields no lines and so none.
  return found;
}

}  // namespace

std::optional<std::filesystem::path> downloads_folder(const Environment& environment) {
  const auto home = absolute_variable(environment, "HOME");
  std::optional<std::filesystem::path> config_home;
  if (auto xdg = absolute_variable(environment, "XDG_CONFIG_HOME")) {
    config_home = *xdg;
  } else if (home) {
    config_home = std::filesystem::path(*home) / ".config";
  }
  if (config_home) {
    if (auto dir = configured_download_dir(*config_home / "user-dirs.dirs", home)) return dir;
  }
  if (!home) return std::nullopt;
  return std::filesystem::path(*home) / "Downloads";
}

}  // namespace quorvel::platform
