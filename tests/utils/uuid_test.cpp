/*
 * Draws 200 ids and checks each one's layout and that it differs from those before it.
 */
#include "utils/uuid.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace brevane::utils {
namespace {

TEST(NewUuidV4, LowerCaseHyphenatedVersion4VariantOneAndNeverTheSameTwice) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = new_uuid_v4();
    // regex_match must cover the whole string, so extra characters at either end fail.
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    EXPECT_TRUE(seen.insert(id).second) << id;
  }
}

}  // namespace
}  // namespace brevane::utils
