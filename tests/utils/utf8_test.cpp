/*
 * Runs tables of byte strings through three UTF-8 helpers and compares each result with the
 * expected one. The repair and validity tables share several ill-formed sequences, so both helpers
 * must agree on them. A mismatch doesn't stop the later rows.
 */
#include "utils/utf8.hpp"

#include <gtest/gtest.h>

namespace brevane::utils {
namespace {

TEST(Utf8Lossy, ReplacesEachIllFormedSequenceOnce) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  // A hex escape would take the b, a and d of "bad" as further digits, hence the split literal. E2
  // 82 can begin a character, so it yields one replacement; ED must be followed by 80 to 9F, so ED
  // A0 80 yields three.
  for (const auto& c : {
           Case{"plain", "plain"},
           Case{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
           Case{"\xFF"
                "bad",
                r + "bad"},
           Case{"a\xC3", "a" + r},  // truncated at the end
           Case{"\xE2\x82"
                "x",
                r + "x"},                            // truncated prefix counts once
           Case{"\xED\xA0\x80", r + r + r},          // a surrogate is no valid prefix
           Case{"\xC0\xAF", r + r},                  // overlong
           Case{"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
       }) {
    EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
  }
}

TEST(ValidUtf8, AcceptsOnlyWellFormedText) {
  struct Case {
    std::string in;
    bool valid;
  };
  for (const auto& c : {
           Case{"", true},
           Case{"caf\xC3\xA9 \xF0\x9F\x98\x80", true},
           Case{"a\xC3", false},         // truncated
           Case{"\xED\xA0\x80", false},  // surrogate
           Case{"\xC0\xAF", false},      // overlong
           Case{"\xF4\x90\x80\x80", false},
       }) {
    EXPECT_EQ(valid_utf8(c.in), c.valid) << c.in;
  }
}

TEST(TrimUnicodeSpace, StripsEveryWhiteSpaceCharacterAtBothEnds) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The third row loses U+00A0 and U+3000 in front and U+2028 and U+0085 behind, but keeps its
  // inner space.
  for (const auto& c : {
           Case{"  error: failed\n", "error: failed"},
           Case{"\t\r\n\v\f", ""},
           Case{"\xC2\xA0\xE3\x80\x80x y\xE2\x80\xA8\xC2\x85", "x y"},
           Case{"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // zero-width space is not white space
           Case{"", ""},
       }) {
    EXPECT_EQ(trim_unicode_space(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace brevane::utils
