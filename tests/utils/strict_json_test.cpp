#include "utils/strict_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

#include "utils/json_value.hpp"

namespace brevane::utils {
namespace {

std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(ReadJson, BoundsTheNestingAndNamesTheFailure) {
  struct Case {
    std::string text;
    int max_depth;
    std::string outcome;  // the compact value, or the error text
  };
  for (const auto& c : {
           Case{nested(3), 3, "[[[]]]"},
           Case{R"({"a":{"b":[]}})", 3, R"({"a":{"b":[]}})"},
           Case{nested(4), 3, std::string(kJsonTooDeep)},
           Case{R"({"a":{"b":[{}]}})", 3, std::string(kJsonTooDeep)},
           Case{"7", 0, "7"},
           Case{"[]", 0, std::string(kJsonTooDeep)},
           // Far past the limit: stopped at the limit, not walked to the end.
           Case{std::string(1'000'000, '['), 128, std::string(kJsonTooDeep)},
           // A text that breaks before its nesting does says where it broke.
           Case{"[x" + nested(10), 3, "expected a number at byte 1"},
           Case{" \t\r\n{\"a\":1} \n", 1, R"({"a":1})"},
           Case{R"({"a":1} x)", 1, "trailing characters at byte 8"},
           Case{R"({"a":1}{})", 1, "trailing characters at byte 7"},
           Case{"\xEF\xBB\xBF{}", 1, "expected a number at byte 0"},
           Case{"", 1, "expected a number at byte 0"},
       }) {
    auto value = read_json(c.text, {.max_depth = c.max_depth});
    EXPECT_EQ(value.ok() ? dump_compact(*value) : value.error().text, c.outcome) << c.text.substr(0, 40);
    // Callers tell the depth failure apart by its kind.
    if (!value.ok()) {
      EXPECT_EQ(value.error().kind == ErrorKind::too_deep, c.outcome == kJsonTooDeep) << c.text.substr(0, 40);
    }
  }
}

TEST(ReadJson, NamedKeysOfTheOuterObjectComeOnce) {
  constexpr std::array<std::string_view, 2> once = {"id", "method"};
  struct Case {
    std::string text;
    std::string outcome;
  };
  for (const auto& c : {
           Case{R"({"id":1,"method":"m"})", R"({"id":1,"method":"m"})"},
           Case{R"({"id":1,"id":2})", "duplicate field `id` at byte 12"},
           Case{R"({"method":"a","x":1,"method":"b"})", "duplicate field `method` at byte 28"},
           // Other keys, and the named keys deeper down, keep their last value.
           Case{R"({"x":1,"x":2})", R"({"x":2})"},
           Case{R"({"p":{"id":1,"id":2}})", R"({"p":{"id":2}})"},
           Case{R"([{"id":1,"id":2}])", R"([{"id":2}])"},
       }) {
    auto value = read_json(c.text, {.max_depth = 8, .unique_keys = once});
    EXPECT_EQ(value.ok() ? dump_compact(*value) : value.error().text, c.outcome) << c.text;
  }
}

}  // namespace
}  // namespace brevane::utils
