#include "backend/content_disposition.hpp"

#include <algorithm>

#include "base/text.hpp"

namespace quorvel::backend {
namespace {

std::string_view last_path_component(std::string_view name) {
  const auto slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> filename_from_content_disposition(std::string_view value) {
  std::string lowered(value);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  constexpr std::string_view kParameter = "filename=";
  const auto at = lowered.find(kParameter);
  if (at == std::string::npos) return std::nullopt;

  auto name = trim_whitespace(value.substr(at + kParameter.size()));
  name.remove_prefix(std::min(name.find_first_not_of('"'), name.size()));
  name = name.substr(0, name.find('"'));
  name = trim_whitespace(last_path_component(name));
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return std::string(name);
}

std::string sanitize_download_name(std::string_view name, std::string_view default_name) {
  // A control character has no business in a file name: a NUL would cut the path short and the
  // others can fool whoever reads it, so such a name is not used at all.
  if (has_control_character(name)) return std::string(default_name);
  auto file = trim_whitespace(last_path_component(name));
  const bool drive_prefix = file.size() >= 2 && is_ascii_letter(file[0]) && file[1] == ':';
  if (file.empty() || file == "." || file == ".." || drive_prefix) {
    return std::string(default_name);
  }
  return std::string(file);
}

}  // namespace quorvel::backend
