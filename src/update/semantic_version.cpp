/*
 * Parses version text into its parts and puts two versions in order. Parsing cuts from the back:
 * the build part at the first "+", then the pre-release at the first "-", and what is left must be
 * three numbers. The comparison builds on what parsing has checked: numeric identifiers without
 * leading zeros can be ordered by length and text, with no conversion to a number.
 */
#include "update/semantic_version.hpp"

#include <algorithm>

namespace quorvel::update {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}
// Also true for an empty text, so number and identifiers rule that out themselves.
bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_digit); }

// A numeric part: digits only, no leading zero, within 64 bits.
Result<std::uint64_t> number(std::string_view digits, std::string_view what) {
  if (digits.empty() || !all_digits(digits)) return Err{"the " + std::string(what) + " version is no number"};
  if (digits.size() > 1 && digits.front() == '0') return Err{"the " + std::string(what) + " version has a leading zero"};
  std::uint64_t value = 0;
  for (const char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before it can happen. With 1844674407370955161 read so far, a next digit
    // of 5 gives exactly UINT64_MAX and passes, while 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return Err{"the " + std::string(what) + " version is too large"};
    value = value * 10 + digit;
  }
  return value;
}

// Dot-separated identifiers, none empty, each of [0-9A-Za-z-].
Result<std::vector<std::string>> identifiers(std::string_view text, std::string_view what) {
  std::vector<std::string> out;
  for (;;) {
    const auto dot = text.find('.');
    // Without a dot this takes all the remaining text. "a..b" and "a." both produce an empty
    // identifier and fail on the next line.
    const std::string_view id = text.substr(0, dot);
    if (id.empty()) return Err{"the " + std::string(what) + " part has an empty identifier"};
    if (!std::all_of(id.begin(), id.end(), is_identifier_char)) {
      return Err{"the " + std::string(what) + " part holds a character other than letters, digits, '-' and '.'"};
    }
    out.emplace_back(id);
    if (dot == std::string_view::npos) return out;
    text.remove_prefix(dot + 1);
  }
}

// Numeric identifiers compare as numbers; without leading zeros, a longer one is the larger.
std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // "9" sorts before "10" because it is shorter; at equal length the text order is the numeric
    // order. Identifiers too long for 64 bits therefore compare correctly too.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  SemanticVersion version;
  std::string_view core = text;
  // The build part has to go first, since it may hold a hyphen itself: in "1.0.0+a-b" that hyphen
  // must not start a pre-release.
  if (const auto plus = core.find('+'); plus != std::string_view::npos) {
    auto build = identifiers(core.substr(plus + 1), "build");
    if (!build) return Err{std::move(build).error()};
    // The split identifiers served only as a check; the order ignores the build part, so it is
    // kept as one string.
    version.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
  }
  // Only the first hyphen separates: "1.0.0-x-y" has the single identifier "x-y".
  if (const auto minus = core.find('-'); minus != std::string_view::npos) {
    auto pre = identifiers(core.substr(minus + 1), "pre-release");
    if (!pre) return Err{std::move(pre).error()};
    for (const auto& id : *pre) {
      // Refuses "01" but lets "0" and "0a" through. compare_identifiers needs this, as it takes a
      // longer number for a larger one.
      if (id.size() > 1 && id.front() == '0' && all_digits(id)) {
        return Err{std::string("a numeric pre-release identifier has a leading zero")};
      }
    }
    version.pre_release = std::move(*pre);
    core = core.substr(0, minus);
  }
  std::uint64_t* const parts[] = {&version.major, &version.minor, &version.patch};
  const std::string_view names[] = {"major", "minor", "patch"};
  for (int i = 0; i < 3; ++i) {
    const auto dot = core.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) {
      return Err{std::string("a version is three numbers separated by dots")};
    }
    auto n = number(core.substr(0, dot), names[i]);
    if (!n) return Err{std::move(n).error()};
    *parts[i] = *n;
    core = i < 2 ? core.substr(dot + 1) : std::string_view();
  }
  return version;
}

std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A release sorts after each of its pre-releases.
  const bool a_release = a.pre_release.empty();
  const bool b_release = b.pre_release.empty();
  if (a_release || b_release) {
    // Two releases with the same three numbers are equal, whatever their build parts say.
    if (a_release == b_release) return std::strong_ordering::equal;
    return a_release ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const std::size_t shared = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (auto c = compare_identifiers(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // All shared identifiers were equal, so the shorter list sorts first: "alpha" before "alpha.1".
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace quorvel::update
