/*
 * Fixes which texts SemVer::parse accepts and how compare ranks the results. The accepted texts
 * must also come back unchanged from text(). Ordering is tested over all pairs of one ascending
 * list, and versions that differ in build metadata alone must rank as equal.
 */
#include "updater/semver.hpp"

#include <gtest/gtest.h>

namespace brevane::updater {
namespace {

TEST(SemVer, ReadsOnlyWellFormedVersions) {
  struct Case {
    const char* text;
    bool valid;
  };
  // A leading zero is refused in the three main numbers and in a numeric pre-release part such as
  // "-01", while a lone 0 is fine. The 20-digit number does not fit in 64 bits and must be
  // refused, not wrapped.
  for (auto [text, valid] : {
           Case{"0.2.0", true},
           Case{"10.20.30", true},
           Case{"1.0.0-alpha", true},
           Case{"1.0.0-alpha.1", true},
           Case{"1.0.0-0.3.7", true},
           Case{"1.0.0-x-y-z.--", true},
           Case{"1.0.0+build.1", true},
           Case{"1.0.0-rc.1+b.2", true},
           Case{"", false},
           Case{"1", false},
           Case{"1.2", false},
           Case{"1.2.3.4", false},
           Case{"v1.2.3", false},
           Case{"01.2.3", false},
           Case{"1.02.3", false},
           Case{"1.2.03", false},
           Case{"1.2.3-", false},
           Case{"1.2.3-01", false},
           Case{"1.2.3-a..b", false},
           Case{"1.2.3+", false},
           Case{"1.2.3-a_b", false},
           Case{" 1.2.3", false},
           Case{"1.2.3 ", false},
           Case{"-1.2.3", false},
           Case{"1.2.x", false},
           Case{"99999999999999999999.0.0", false},
       }) {
    auto v = SemVer::parse(text);
    EXPECT_EQ(v.has_value(), valid) << text;
    if (v) {
      EXPECT_EQ(v->text(), text);
    }
  }
}

// Numbers must be compared as numbers: as text, "beta.11" would come before "beta.2" and "0.10.0"
// before "0.3.0". A release ranks above its own pre-releases.
TEST(SemVer, OrdersByPrecedence) {
  // Each version is strictly below the next.
  const char* ordered[] = {"0.1.9",      "0.2.0-alpha",  "0.2.0-alpha.1", "0.2.0-alpha.beta",
                           "0.2.0-beta", "0.2.0-beta.2", "0.2.0-beta.11", "0.2.0-rc.1",
                           "0.2.0",      "0.2.1",        "0.3.0",         "0.10.0",
                           "1.0.0",      "2.0.0",        "10.0.0"};
  const std::size_t n = std::size(ordered);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      auto a = SemVer::parse(ordered[i]);
      auto b = SemVer::parse(ordered[j]);
      ASSERT_TRUE(a && b) << ordered[i] << " " << ordered[j];
      // The positions give the expected answer. The 15 versions make 225 pairs, covering both
      // directions and each version against itself.
      EXPECT_EQ(compare(*a, *b), i <=> j) << ordered[i] << " vs " << ordered[j];
    }
}

TEST(SemVer, BuildMetadataDoesNotCount) {
  EXPECT_EQ(compare(*SemVer::parse("0.3.0+linux"), *SemVer::parse("0.3.0")), std::strong_ordering::equal);
  EXPECT_EQ(compare(*SemVer::parse("0.3.0+2"), *SemVer::parse("0.3.0+1")), std::strong_ordering::equal);
}

}  // namespace
}  // namespace brevane::updater
