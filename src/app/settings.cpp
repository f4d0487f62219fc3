/*
 * Merges the environment and the settings file into one Settings, driven by a table that ties each
 * name to the member it fills. The file is first read into a map; load_settings then walks the
 * table, picks one value per name and has assign convert it by the member's type. Bad input adds a
 * line to the problems and the load goes on. The same table lets is_set test a setting by name,
 * and the reports and the identity configuration build on that.
 */
#include "app/settings.hpp"

#include <array>
#include <charconv>
#include <map>
#include <string_view>
#include <variant>

#include "base/wipe.hpp"
#include "platform/known_folders.hpp"
#include "platform/private_files.hpp"

namespace quorvel::app {
namespace {

// A type of its own, so that std::visit can tell the member that needs number parsing from the
// text members.
struct Port {
  std::uint16_t Settings::*member;
};
using Target = std::variant<std::string Settings::*, SecretText Settings::*, Port>;

struct Entry {
  std::string_view name;  // a literal, so also a C string
  Target target;
};

// A setting that has no row here is neither loaded nor accepted in the file, and is_set calls it
// unset.
const std::array<Entry, 9> entries{{
    {"QUORVEL_MIRAVEX_URL", &Settings::miravex_url},
    {"QUORVEL_MIRAVEX_ADDR", &Settings::miravex_addr},
    {"QUORVEL_APP_KEY", &Settings::app_key},
    {"QUORVEL_SOLVARIN_URL", &Settings::solvarin_url},
    {"QUORVEL_ORBENTIS_URL", &Settings::orbentis_url},
    {"QUORVEL_UPDATE_URL", &Settings::update_url},
    {"QUORVEL_UPDATE_PUBKEY", &Settings::update_pubkey},
    {"QUORVEL_MIRAVEX_PORT", Port{&Settings::miravex_port}},
    {"QUORVEL_EXTRA_CA", &Settings::extra_ca},
}};

constexpr std::size_t kMaxSettingsFileSize = 64 * 1024;

const Entry* find_entry(std::string_view name) {
  for (const auto& e : entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

std::string_view trim(std::string_view s) {
  // The carriage return is here so that files with CRLF line ends read the same.
  constexpr std::string_view blanks = " \t\r";
  const auto first = s.find_first_not_of(blanks);
  // Without this, a text of blanks alone would make substr throw.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::optional<std::uint16_t> parse_port(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checking `end` refuses "80x", and the range check must come before the cast, which would turn
  // 65536 into 0.
  if (ec != std::errc{} || end != text.data() + text.size() || value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Problems name the setting or the line, never the value: the value may be the application key.
void assign(Settings& settings, const Entry& entry, std::string value, std::vector<std::string>& problems) {
  std::visit(
      [&](auto target) {
        using T = decltype(target);
        if constexpr (std::is_same_v<T, Port>) {
          if (auto port = parse_port(value)) {
            settings.*target.member = *port;
          } else {
            problems.push_back(std::string(entry.name) + " is not a port number from 1 to 65535; it is ignored");
          }
        } else if constexpr (std::is_same_v<T, SecretText Settings::*>) {
          settings.*target = SecretText(std::move(value));
        } else {
          settings.*target = std::move(value);
        }
      },
      entry.target);
}

// The file's settings by name; later lines win over earlier ones. The file is read only when it
// is the user's own and nobody else could have written or replaced it: it names the servers and
// the trust anchors that the password goes to.
std::map<std::string_view, std::string> read_file(const std::filesystem::path& file, std::vector<std::string>& problems) {
  std::map<std::string_view, std::string> found;
  auto content = platform::read_private_file(file, kMaxSettingsFileSize);
  // An error is reported, while an empty optional further down means there is no file.
  if (!content) {
    problems.push_back(file.string() + " is ignored: " + content.error());
    return found;
  }
  if (!*content) return found;  // no file: nothing to say
  std::string_view rest(**content);
  // Blank, comment and faulty lines count too, so the number matches what an editor shows.
  for (int number = 1; !rest.empty(); ++number) {
    const auto line_feed = rest.find('\n');
    const auto line = rest.substr(0, line_feed);
    // The last line may lack a line feed; npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    rest.remove_prefix(line_feed == std::string_view::npos ? rest.size() : line_feed + 1);
    const auto text = trim(line);
    if (text.empty() || text.front() == '#') continue;
    // Only the first equals sign splits, so NAME=a=b gives the value "a=b".
    const auto equals = text.find('=');
    const Entry* entry = equals == std::string_view::npos ? nullptr : find_entry(trim(text.substr(0, equals)));
    if (entry == nullptr) {
      problems.push_back(file.string() + " line " + std::to_string(number) + " is not NAME=value with a known NAME; it is ignored");
      continue;
    }
    // The key is the table's literal, not the name in the line, which points into `content` and
    // would dangle after the return. A later empty value also replaces an earlier one.
    found[entry->name] = std::string(trim(text.substr(equals + 1)));
  }
  wipe_text(**content);  // it holds the application key
  return found;
}

}  // namespace

std::filesystem::path settings_file(const std::filesystem::path& config_folder) { return config_folder / "settings.conf"; }

LoadedSettings load_settings(const platform::Environment& env, const std::optional<std::filesystem::path>& file) {
  LoadedSettings loaded;
  auto from_file = file ? read_file(*file, loaded.problems) : std::map<std::string_view, std::string>{};
  for (const auto& entry : entries) {
    std::optional<std::string> value = env(entry.name.data());
    // The file is not asked when the variable holds a bad port: that is reported and the default
    // stays.
    if (!value || value->empty()) {
      if (auto it = from_file.find(entry.name); it != from_file.end()) value = std::move(it->second);
    }
    // Skipping empty values keeps the default port and spares it a needless problem line.
    if (value && !value->empty()) assign(loaded.settings, entry, std::move(*value), loaded.problems);
  }
  return loaded;
}

bool is_set(const Settings& settings, std::string_view name) {
  const Entry* entry = find_entry(name);
  if (entry == nullptr) return false;
  return std::visit(
      [&](auto target) {
        using T = decltype(target);
        if constexpr (std::is_same_v<T, Port>) {
          return true;
        } else {
          // Both text types have empty(), so the key is tested without being revealed.
          return !(settings.*target).empty();
        }
      },
      entry->target);
}

// The result holds views of the caller's names, whose characters must outlive it.
std::vector<std::string_view> unset_settings(const Settings& settings, std::span<const std::string_view> names) {
  std::vector<std::string_view> unset;
  for (const auto name : names) {
    if (!is_set(settings, name)) unset.push_back(name);
  }
  return unset;
}

std::vector<std::string> settings_report(const LoadedSettings& loaded) {
  std::vector<std::string> lines = loaded.problems;
  for (const auto name : unset_settings(loaded.settings, kRequiredSettings)) {
    lines.push_back(std::string(name) + " is not set (environment or settings.conf); signing in needs it");
  }
  return lines;
}

std::string not_set_text(std::string_view name) {
  return std::string(name) + " ist nicht gesetzt (Umgebung oder settings.conf)";
}

identity::IdentityConfig identity_config(const Settings& settings) {
  // With several unset, the order of kIdentitySettings decides which one is named.
  const auto unset = unset_settings(settings, kIdentitySettings);
  // The key becomes a plain string here, so the returned configuration must not be logged. Its
  // last field stays empty when nothing is missing.
  return {settings.miravex_url, settings.miravex_addr, settings.miravex_port, std::string(settings.app_key.reveal()),
          settings.extra_ca, unset.empty() ? std::string() : not_set_text(unset.front())};
}

LoadedSettings load_process_settings() {
  const auto env = platform::process_environment();
  const auto folder = platform::config_folder(env);
  // Without a configuration folder the environment alone counts.
  return load_settings(env, folder ? std::optional(settings_file(*folder)) : std::nullopt);
}

}  // namespace quorvel::app
