#pragma once
// Semantic versions (2.0.0): parsing and precedence, build metadata ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::updater {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::string build;

  static std::optional<SemVer> parse(std::string_view text);
};

// Negative, zero or positive as a has lower, equal or higher precedence than b.
int compare(const SemVer& a, const SemVer& b);

}  // namespace lumora::updater
