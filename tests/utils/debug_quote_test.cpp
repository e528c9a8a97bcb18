#include "utils/debug_quote.hpp"

#include <gtest/gtest.h>

namespace brevane::utils {
namespace {

TEST(DebugQuoted, EscapesQuotesBackslashesAndControlCharacters) {
  struct Case {
    std::string in;
    NulEscape nul;
    std::string out;
  };
  for (const auto& c : {
           Case{"plain caf\xC3\xA9", NulEscape::short_form, "\"plain caf\xC3\xA9\""},
           Case{"a\"b\\c", NulEscape::short_form, R"("a\"b\\c")"},
           Case{"\n\r\t", NulEscape::short_form, R"("\n\r\t")"},
           Case{"\x01\x1F\x7F", NulEscape::short_form, R"("\u{1}\u{1f}\u{7f}")"},
           Case{std::string("a\0b", 3), NulEscape::short_form, R"("a\0b")"},
           Case{std::string("a\0b", 3), NulEscape::code_point, R"("a\u{0}b")"},
       }) {
    EXPECT_EQ(debug_quoted(c.in, c.nul), c.out) << c.in;
  }
}

}  // namespace
}  // namespace brevane::utils
