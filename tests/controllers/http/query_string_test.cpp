/*
 * Pins how query strings and path parameters are decoded, from raw pairs up to typed queries.
 * `parse_form_urlencoded` yields pairs in order and repairs bad UTF-8, while the logs and tail
 * readers turn a query into fields or stop at the first error. Error texts are compared word for
 * word, so a changed wording fails here.
 */
#include "controllers/http/query_string.hpp"

#include <gtest/gtest.h>

namespace brevane::http {
namespace {

TEST(FormUrlencoded, DecodesLikeTheUrlStandard) {
  struct Case {
    const char* query;
    FormPairs pairs;
  };
  // In "%2B5=%41%zz%4" the escapes %2B and %41 become "+" and "A", while "%zz" and the cut-short
  // "%4" stay as written. A "+" turns into a space only when it is literal, so it has to be
  // replaced before the escapes are decoded. The bytes EF BF BD are U+FFFD, the replacement
  // character.
  for (const auto& [query, pairs] : {
           Case{"", {}},
           Case{"&&a=1&&", {{"a", "1"}}},
           Case{"a", {{"a", ""}}},
           Case{"a=b=c", {{"a", "b=c"}}},
           Case{"a+b=c+d", {{"a b", "c d"}}},
           Case{"%2B5=%41%zz%4", {{"+5", "A%zz%4"}}},
           Case{"k=%FF", {{"k", "\xEF\xBF\xBD"}}},
           Case{"k=%E2%82", {{"k", "\xEF\xBF\xBD"}}},  // one replacement for a cut-short sequence
           Case{"k=%C3%A9", {{"k", "\xC3\xA9"}}},
       }) {
    EXPECT_EQ(parse_form_urlencoded(query), pairs) << query;
  }
}

TEST(LogsQueryString, ReadsFieldsAndReportsTheFirstFailure) {
  struct Case {
    const char* query;
    const char* error;  // nullptr: read
  };
  // Pairs are read from left to right. "limit=abc&limit=5" fails on the digits before the repeat
  // is seen, but "limit=5&limit=abc" fails as a duplicate without parsing the second value. A
  // missing `projectId` is reported last, so "tags=x" alone complains about the map. "limit=+5"
  // fails because the plus decodes to a space.
  for (const auto& [query, error] : {
           Case{"", "missing field `projectId`"},
           Case{"ProjectId=a", "missing field `projectId`"},
           Case{"projectId=a&projectId=b", "duplicate field `projectId`"},
           Case{"projectId=a&limit=abc", "invalid digit found in string"},
           Case{"projectId=a&limit=", "cannot parse integer from empty string"},
           Case{"projectId=a&limit=+5", "invalid digit found in string"},
           Case{"projectId=a&limit=-", "invalid digit found in string"},
           Case{"projectId=a&limit=%205", "invalid digit found in string"},
           Case{"projectId=a&since=9223372036854775808", "number too large to fit in target type"},
           Case{"projectId=a&until=-9223372036854775809", "number too small to fit in target type"},
           Case{"projectId=a&limit=abc&limit=5", "invalid digit found in string"},
           Case{"projectId=a&limit=5&limit=abc", "duplicate field `limit`"},
           Case{"projectId=a&tags=x", R"(invalid type: string "x", expected a map)"},
           Case{"projectId=a&tags=", R"(invalid type: string "", expected a map)"},
           Case{"projectId=a&tags=%22%5C", R"(invalid type: string "\"\\", expected a map)"},
           Case{"tags=x", R"(invalid type: string "x", expected a map)"},
           Case{"projectId=a&search=x&search=y", "duplicate field `search`"},
           Case{"projectId=a&foo=1&foo=2", nullptr},
           Case{"projectId=", nullptr},
       }) {
    auto read = read_logs_query_string(query);
    if (error == nullptr) {
      // The streamed text is evaluated only when the check fails, so `error()` is not called on a
      // successful read.
      EXPECT_TRUE(read.ok()) << query << ": " << read.error().text;
    } else {
      ASSERT_FALSE(read.ok()) << query;
      EXPECT_EQ(read.error().text, error) << query;
    }
  }
}

TEST(LogsQueryString, FillsEveryField) {
  auto read = read_logs_query_string(
      "projectId=a+b&level=error,warn&bucket=api&search=%25x&limit=%2B5&since=-1&until=9&beforeId=0");
  ASSERT_TRUE(read.ok());
  models::LogsQuery expected;
  expected.project_id = "a b";
  expected.level = "error,warn";
  expected.bucket = "api";
  expected.search = "%x";
  expected.limit = 5;
  expected.since = -1;
  expected.until = 9;
  expected.before_id = 0;
  // Comparing whole structs also catches a field that was set by mistake. "%2B5" reads as 5: an
  // escaped plus is a valid sign.
  EXPECT_EQ(*read, expected);
}

TEST(TailQueryString, ReadsLimitAndLevel) {
  // `projectId` is unknown to the tail reader, so repeating it is ignored, whereas repeating
  // `limit` is an error.
  auto read = read_tail_query_string("level=error,warn&limit=500&projectId=x&projectId=y");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->limit, 500);
  EXPECT_EQ(read->level, "error,warn");
  EXPECT_EQ(read_tail_query_string("limit=1&limit=2").error().text, "duplicate field `limit`");
  EXPECT_EQ(read_tail_query_string("limit=x").error().text, "invalid digit found in string");
}

TEST(PathParameter, PercentDecodesAndRequiresUtf8) {
  // Path rules differ from query rules in two ways: "+" stays a plus, and invalid UTF-8 gives no
  // value instead of a replacement character.
  EXPECT_EQ(percent_decode_utf8("my%20app"), "my app");
  EXPECT_EQ(percent_decode_utf8("a+b"), "a+b");
  EXPECT_EQ(percent_decode_utf8("%C3%A9"), "\xC3\xA9");
  EXPECT_EQ(percent_decode_utf8("%FF"), std::nullopt);
}

}  // namespace
}  // namespace brevane::http
