/*
 * Checks the readers that take a string, an integer or a map of string lists out of a tool call's
 * JSON arguments. A value of the wrong type comes back as nullopt, neither converted nor reported,
 * so a caller sees it just like a missing one.
 */
#include "controllers/mcp/tool_arguments.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace brevane::mcp {
namespace {

using Json = nlohmann::json;

// An empty string is a value, while null is not. Names are case-sensitive, and "0" does not index
// into an array.
TEST(ToolArguments, TextOnlyFromStrings) {
  const Json args = Json::parse(R"({"s":"x","e":"","n":1,"z":null,"a":["x"]})");
  EXPECT_EQ(text_argument(args, "s"), "x");
  EXPECT_EQ(text_argument(args, "e"), "");
  for (const char* name : {"n", "z", "a", "missing", "S"})
    EXPECT_EQ(text_argument(args, name), std::nullopt) << name;
  EXPECT_EQ(text_argument(Json::parse(R"(["x"])"), "0"), std::nullopt);
  EXPECT_EQ(text_argument(Json("s"), "s"), std::nullopt);
}

// The spelling of the number decides: 10.0 and 1e2 are whole but parse as floating point, so they
// are refused. 9223372036854775808 is one above INT64_MAX and must give nullopt, not wrap round to
// a negative number.
TEST(ToolArguments, IntegerOnlyFromIntegerTokensWithinI64) {
  struct Case {
    const char* value;
    std::optional<std::int64_t> expected;
  };
  for (auto [value, expected] : {
           Case{"10", 10},
           Case{"0", 0},
           Case{"-5", -5},
           Case{"9223372036854775807", INT64_MAX},
           Case{"-9223372036854775808", INT64_MIN},
           Case{"9223372036854775808", std::nullopt},
           Case{"18446744073709551616", std::nullopt},
           Case{"10.0", std::nullopt},
           Case{"1e2", std::nullopt},
           Case{"2.5", std::nullopt},
           Case{R"("10")", std::nullopt},
           Case{"true", std::nullopt},
           Case{"null", std::nullopt},
       }) {
    const Json args = Json::parse(std::string(R"({"limit":)") + value + "}");
    EXPECT_EQ(integer_argument(args, "limit"), expected) << value;
  }
  EXPECT_EQ(integer_argument(Json::array({5}), "limit"), std::nullopt);
}

// The map is taken whole or not at all: in the first dropped case the good env list is lost
// because action is a plain string. An empty object is a valid, empty map.
TEST(ToolArguments, TagsOnlyAsObjectOfStringArrays) {
  using Tags = std::map<std::string, std::vector<std::string>>;
  auto tags = [](const char* text) {
    auto read = tags_argument(Json::parse(std::string(R"({"tags":)") + text + "}"), "tags");
    return read ? std::optional<Tags>(Tags(read->begin(), read->end())) : std::nullopt;
  };
  EXPECT_EQ(tags(R"({"env":["prod","staging"],"action":[]})"),
            (Tags{{"env", {"prod", "staging"}}, {"action", {}}}));
  EXPECT_EQ(tags("{}"), Tags{});
  for (const char* dropped : {R"({"env":["prod"],"action":"click"})", R"({"env":[1]})", R"({"env":null})",
                              R"([["prod"]])", R"("env")", "null"}) {
    EXPECT_EQ(tags(dropped), std::nullopt) << dropped;
  }
}

}  // namespace
}  // namespace brevane::mcp
