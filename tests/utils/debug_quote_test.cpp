/*
 * Checks that debug_quoted() puts text in double quotes and escapes special characters.
 */
#include "utils/debug_quote.hpp"

#include <gtest/gtest.h>

namespace brevane::utils {
namespace {

TEST(DebugQuoted, EscapesQuotesBackslashesAndControlCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const auto& c : {
           Case{"plain caf\xC3\xA9", "\"plain caf\xC3\xA9\""},
           Case{"a\"b\\c", R"("a\"b\\c")"},
           Case{"\n\r\t", R"("\n\r\t")"},
           Case{"\x01\x1F\x7F", R"("\u{1}\u{1f}\u{7f}")"},
           Case{std::string("a\0b", 3), R"("a\0b")"},
       }) {
    EXPECT_EQ(debug_quoted(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace brevane::utils
