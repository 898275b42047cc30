/*
 * Checks SemVer::parse and compare against semantic-versioning rules. A list in ascending
 * precedence is compared pairwise in both directions, build metadata is shown to leave order
 * unchanged, and malformed strings must fail to parse. The malformed strings include leading
 * zeros, empty identifiers, stray whitespace and a major one above the largest one accepted in the
 * ascending list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "updater/semver.h"

namespace lumora::updater {
namespace {

// Parses a version and reports a failure for this text if it does not parse, but still returns a
// default SemVer so the calling loop keeps running.
SemVer v(const char* text) {
  auto parsed = SemVer::parse(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(SemVer{});
}

TEST(SemVer, PrecedenceFollowsTheOrderOfReleases) {
  // Each entry ranks strictly below the next one.
  const std::vector<const char*> ascending = {
      "0.0.9",         "0.1.0-alpha",   "0.1.0-alpha.1", "0.1.0-alpha.beta", "0.1.0-beta", "0.1.0-beta.2",
      "0.1.0-beta.11", "0.1.0-rc.1",    "0.1.0",         "0.1.1",            "0.2.0",      "0.10.0",
      "1.0.0-0",       "1.0.0-1",       "1.0.0-a",       "1.0.0",            "2.0.0",      "18446744073709551615.0.0"};
  // Checking both orders catches a compare that only ever returns the same sign, such as one that
  // is never positive.
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(compare(v(ascending[i]), v(ascending[i + 1])), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(compare(v(ascending[i + 1]), v(ascending[i])), 0) << ascending[i + 1] << " > " << ascending[i];
  }
}

TEST(SemVer, BuildMetadataDoesNotCount) {
  EXPECT_EQ(compare(v("0.1.0+build.7"), v("0.1.0")), 0);
  EXPECT_EQ(compare(v("0.1.0-rc.1+x"), v("0.1.0-rc.1+y")), 0);
}

TEST(SemVer, RejectsWhatIsNotASemanticVersion) {
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "v1.0.0", "1.0.0-", "1.0.0-01", "1.0.0-a..b",
                           "1.0.0+", "1.0.0-a_b", " 1.0.0", "1.0.0 ", "-1.0.0", "1.0.x", "18446744073709551616.0.0"}) {
    EXPECT_FALSE(SemVer::parse(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace lumora::updater
