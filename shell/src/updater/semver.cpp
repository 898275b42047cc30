/*
 * Parses semantic version strings into SemVer and orders them. parse peels off build metadata at
 * the first '+', then the pre-release at the first '-', then requires exactly three numeric core
 * parts. compare uses the core numbers, then the pre-release identifiers, and ignores build
 * metadata.
 */
#include "updater/semver.h"

#include <algorithm>
#include <charconv>

namespace lumora::updater {

namespace {

bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

std::optional<std::uint64_t> parse_number(std::string_view s) {
  // Leading zeros are refused, and from_chars reports values beyond 64 bits as an error, so "01"
  // and a 20-digit number like 99999999999999999999 both give nullopt.
  if (!is_digits(s) || (s.size() > 1 && s.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Always yields at least one part; adjacent or trailing separators yield empty parts, which the
// identifier and number checks reject.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = s.find(separator);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

}  // namespace

std::optional<SemVer> SemVer::parse(std::string_view text) {
  SemVer out;
  // Example: "1.2.3-rc.1+exp.5" sets build to "exp.5", pre_release to rc and 1, and the core to 1,
  // 2, 3. Build identifiers may keep leading zeros; numeric pre-release identifiers may not.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    const auto build = text.substr(plus + 1);
    for (const auto part : split(build, '.')) {
      if (!is_identifier(part)) return std::nullopt;
    }
    out.build = std::string(build);
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (const auto part : split(text.substr(dash + 1), '.')) {
      if (!is_identifier(part) || (is_digits(part) && part.size() > 1 && part.front() == '0')) return std::nullopt;
      out.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = parse_number(core[0]);
  const auto minor = parse_number(core[1]);
  const auto patch = parse_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  out.major = *major;
  out.minor = *minor;
  out.patch = *patch;
  return out;
}

int compare(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // A release outranks any of its pre-releases.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    if (a.pre_release.empty() == b.pre_release.empty()) return 0;
    return a.pre_release.empty() ? 1 : -1;
  }
  const size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (size_t i = 0; i < common; ++i) {
    const std::string& x = a.pre_release[i];
    const std::string& y = b.pre_release[i];
    const bool x_numeric = is_digits(x);
    const bool y_numeric = is_digits(y);
    if (x_numeric && y_numeric) {
      // No leading zeros: the longer number is the larger one.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (x != y) return x < y ? -1 : 1;
    } else if (x_numeric != y_numeric) {
      // Numeric identifiers rank below alphanumeric ones; two alphanumeric ones compare by byte
      // order.
      return x_numeric ? -1 : 1;
    } else if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  // When every shared identifier matches, the longer list is higher: rc is lower than rc.1.
  if (a.pre_release.size() == b.pre_release.size()) return 0;
  return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

}  // namespace lumora::updater
