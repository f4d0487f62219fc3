#include "desktop/served_policy.hpp"

#include <algorithm>
#include <vector>

namespace quorvel::desktop {
namespace {

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

std::vector<std::string> split_blanks(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find_first_not_of(" \t\n\r\f", at);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t\n\r\f", start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

void add_sources(std::vector<Directive>& directives, std::string_view name, const std::vector<std::string>& hashes) {
  if (hashes.empty()) return;
  auto it = std::find_if(directives.begin(), directives.end(), [&](const Directive& d) { return d.name == name; });
  if (it == directives.end()) it = directives.insert(directives.end(), Directive{std::string(name), {}});
  if (std::find(it->sources.begin(), it->sources.end(), "'self'") == it->sources.end()) {
    it->sources.emplace_back("'self'");
  }
  it->sources.insert(it->sources.end(), hashes.begin(), hashes.end());
}

}  // namespace

std::string served_policy(std::string_view policy, std::span<const PolicyHash> hashes) {
  std::vector<Directive> directives;
  size_t at = 0;
  while (at <= policy.size()) {
    size_t end = policy.find(';', at);
    if (end == std::string_view::npos) end = policy.size();
    auto words = split_blanks(policy.substr(at, end - at));
    if (!words.empty()) {
      directives.push_back({words.front(), std::vector<std::string>(words.begin() + 1, words.end())});
    }
    at = end + 1;
  }

  std::vector<std::string> scripts, styles;
  for (const auto& h : hashes) (h.kind == HashKind::script ? scripts : styles).emplace_back(h.source);
  add_sources(directives, "script-src", scripts);
  add_sources(directives, "style-src", styles);

  std::string out;
  for (const auto& d : directives) {
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const auto& s : d.sources) out += ' ' + s;
  }
  return out;
}

}  // namespace quorvel::desktop
