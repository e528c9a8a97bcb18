/*
 * Tests the readers that turn parsed JSON into parameter records, above all the exact wording of
 * their errors. Most tests are tables: outcome parses a text, passes it to one reader and reduces
 * the result to ok or the error text, which is compared with the expected string. Records can be
 * given as objects or as arrays in field order, and the tables cover both. The last two tests
 * check the values read and the phrases that describe an unexpected value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "models/filter_config.hpp"
#include "models/get_log_count_params.hpp"
#include "models/get_logs_params.hpp"
#include "models/json_read.hpp"
#include "models/logs_query.hpp"
#include "models/time_range.hpp"
#include "models/workspace_position_update.hpp"

namespace brevane::models {
namespace {

// Reads `json` with `read` and answers "ok" or the error text.
template <class T>
std::string outcome(Result<T> (*read)(const nlohmann::json&), const char* json) {
  // The text must be valid JSON, because parse throws on anything else. Parsing also settles
  // repeated keys, keeping the last, before the reader sees the value.
  auto r = read(nlohmann::json::parse(json));
  return r.ok() ? "ok" : r.error().text;
}

// One table row, shared by the tests that need a JSON text and one expected string.
struct Case {
  const char* json;
  const char* expected;
};

TEST(RecordReaders, GetLogsParamsErrors) {
  // A wrong kind of value gives invalid type, while an integer outside the range gives invalid
  // value. 5e1 is refused for limit although it equals 50, since the parser makes it a
  // floating-point number. An array may stop early if the rest is optional, so ["p"] is enough but
  // [] is not. Elements are read before the length is judged: with five elements, a wrong first
  // one is reported as a type error.
  const Case cases[] = {
      {R"({"projectId":"p"})", "ok"},
      {R"({"projectId":"p","limit":50,"beforeId":-7,"filterConfig":null,"other":{"x":[1]}})", "ok"},
      {R"({})", "missing field `projectId`"},
      {R"({"projectid":"p"})", "missing field `projectId`"},
      {R"({"projectId":null})", "invalid type: null, expected a string"},
      {R"({"projectId":5})", "invalid type: integer `5`, expected a string"},
      {R"({"projectId":"p","limit":"50"})", R"(invalid type: string "50", expected i64)"},
      {R"({"projectId":"p","limit":50.5})", "invalid type: floating point `50.5`, expected i64"},
      {R"({"projectId":"p","limit":5e1})", "invalid type: floating point `50.0`, expected i64"},
      {R"({"projectId":"p","limit":-50})", "ok"},
      {R"({"projectId":"p","limit":9223372036854775807})", "ok"},
      {R"({"projectId":"p","limit":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"projectId":"p","limit":true})", "invalid type: boolean `true`, expected i64"},
      {R"({"projectId":"p","filterConfig":"x"})", R"(invalid type: string "x", expected struct FilterConfig)"},
      {R"({"projectId":"p","filterConfig":[]})", "ok"},
      {R"(["p"])", "ok"},
      {R"(["p",null,10,20])", "ok"},
      {R"([])", "invalid length 0, expected struct GetLogsParams with 4 elements"},
      {R"(["p",null,10,20,30])", "invalid length 5, expected fewer elements in array"},
      {R"([5,null,10,20,30])", "invalid type: integer `5`, expected a string"},
      {R"("p")", R"(invalid type: string "p", expected struct GetLogsParams)"},
      {R"(null)", "invalid type: null, expected struct GetLogsParams"},
      {R"(1.5)", "invalid type: floating point `1.5`, expected struct GetLogsParams"},
      // A type error in a present field comes before the missing-field report.
      {R"({"limit":"x"})", R"(invalid type: string "x", expected i64)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(read_get_logs_params, c.json), c.expected) << c.json;
}

TEST(RecordReaders, FilterConfigAndTimeRangeErrors) {
  // No field is required here, so an empty object and an empty array both pass. The array form
  // takes up to five elements and a time range up to three; one more is an error even if it is
  // null. Errors inside lists and maps are reported without the path to them.
  const Case cases[] = {
      {R"({})", "ok"},
      {R"([])", "ok"},
      {R"([["error"],"x",{"k":[]},["p:a"],{"preset":"1h"}])", "ok"},
      {R"([null,null,null,null,null,null])", "invalid length 6, expected fewer elements in array"},
      {R"({"levels":"error"})", R"(invalid type: string "error", expected a sequence)"},
      {R"({"levels":["a",1]})", "invalid type: integer `1`, expected a string"},
      {R"({"tags":{"k":null}})", "invalid type: null, expected a sequence"},
      {R"({"tags":{"k":["v",null]}})", "invalid type: null, expected a string"},
      {R"({"tags":[["v"]]})", "invalid type: sequence, expected a map"},
      {R"({"bucketIds":{}})", "invalid type: map, expected a sequence"},
      {R"({"timeRange":"1h"})", R"(invalid type: string "1h", expected struct TimeRange)"},
      {R"({"timeRange":["1h",1,2]})", "ok"},
      {R"({"timeRange":["1h",1,2,3]})", "invalid length 4, expected fewer elements in array"},
      {R"({"timeRange":{"from":1.0}})", "invalid type: floating point `1.0`, expected i64"},
      {R"({"messageSearch":false})", "invalid type: boolean `false`, expected a string"},
      {R"(7)", "invalid type: integer `7`, expected struct FilterConfig"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(read_filter_config, c.json), c.expected) << c.json;
}

TEST(RecordReaders, OtherRecordsErrors) {
  using Read = std::function<std::string(const char*)>;
  // Each reader returns a different Result type. Wrapping the calls in functions of one signature
  // lets a single table hold rows for all three.
  const Read position = [](const char* j) { return outcome(read_workspace_position_update, j); };
  const Read count = [](const char* j) { return outcome(read_get_log_count_params, j); };
  const Read query = [](const char* j) { return outcome(read_logs_query, j); };
  struct Row {
    const Read* read;
    const char* json;
    const char* expected;
  };
  // The position is a 32-bit integer: 2147483647 passes and 2147483648 does not. When both of its
  // fields are missing, id is the one reported. Both are required, so the array ["w"] fails on its
  // length, while a lone project id is enough for the log count.
  const Row rows[] = {
      {&position, R"({"id":"w","position":2147483647})", "ok"},
      {&position, R"({"position":1})", "missing field `id`"},
      {&position, R"({})", "missing field `id`"},
      {&position, R"({"id":"w"})", "missing field `position`"},
      {&position, R"({"id":"w","position":2147483648})", "invalid value: integer `2147483648`, expected i32"},
      {&position, R"({"id":"w","position":-2147483649})", "invalid value: integer `-2147483649`, expected i32"},
      {&position, R"({"id":"w","position":1.5})", "invalid type: floating point `1.5`, expected i32"},
      {&position, R"({"id":"w","position":null})", "invalid type: null, expected i32"},
      {&position, R"(["w",1])", "ok"},
      {&position, R"(["w"])", "invalid length 1, expected struct WorkspacePositionUpdate with 2 elements"},
      {&position, R"(["w",1,2])", "invalid length 3, expected fewer elements in array"},
      {&count, R"({"projectId":"p","filterConfig":{"tags":{"log_level":["error"]}}})", "ok"},
      {&count, R"([])", "invalid length 0, expected struct GetLogCountParams with 2 elements"},
      {&count, R"(["p",null,1])", "invalid length 3, expected fewer elements in array"},
      {&count, R"(true)", "invalid type: boolean `true`, expected struct GetLogCountParams"},
      {&query, R"({"projectId":"p","tags":{"a":["1"]},"since":1,"until":2,"limit":3})", "ok"},
      {&query, R"({"level":"error"})", "missing field `projectId`"},
      {&query, R"({"projectId":"p","search":"a\"b"})", "ok"},
      {&query, R"({"projectId":"p","beforeId":"a\"b"})", R"(invalid type: string "a\"b", expected i64)"},
  };
  // The rows hold pointers to the three local functions above, which therefore have to outlive
  // this loop.
  for (const auto& r : rows)
    EXPECT_EQ((*r.read)(r.json), r.expected) << r.json;
}

TEST(RecordReaders, ValuesLandInTheirFields) {
  // The time range is given as an array inside an object, so the two forms can be mixed from one
  // level to the next.
  const auto p = read_get_logs_params(nlohmann::json::parse(
      R"({"projectId":"p","limit":1,"limit":9,"beforeId":3,"filterConfig":{"messageSearch":"m",
          "tags":{"log_level":["error","warn"],"k":[]},"timeRange":["1h",null,5],"levels":["a"],"bucketIds":["p:x"]}})"));
  ASSERT_TRUE(p.ok()) << p.error().text;
  EXPECT_EQ(p->project_id, "p");
  EXPECT_EQ(p->limit, 9);  // the later of two equal keys wins
  EXPECT_EQ(p->before_id, 3);
  // The tag k keeps its empty list and is not dropped, and the null in the middle of the time
  // range leaves that field unset while the 5 after it still lands in the third place.
  const FilterConfig expected{.levels = std::vector<std::string>{"a"},
                              .message_search = "m",
                              .tags = StringListMap{{"k", {}}, {"log_level", {"error", "warn"}}},
                              .bucket_ids = std::vector<std::string>{"p:x"},
                              .time_range = TimeRange{"1h", std::nullopt, 5}};
  EXPECT_EQ(p->filter_config, expected);

  // An empty array for the config gives the same as a config with no field set.
  const auto empty = read_get_logs_params(nlohmann::json::parse(R"({"projectId":"p","filterConfig":[]})"));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->filter_config, FilterConfig{});
}

// These phrases follow "invalid type:" in the errors tested above. Scalars show their value, with
// strings quoted and escaped again, while maps and sequences are named without their content.
// 18446744073709551615 is the largest unsigned 64-bit number and must not turn negative or into a
// floating-point value.
TEST(JsonRead, DescribesUnexpectedValues) {
  const Case cases[] = {
      {R"("a\"b\\c\n")", R"(string "a\"b\\c\n")"},
      {"-5", "integer `-5`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"0.25", "floating point `0.25`"},
      {"1e300", "floating point `1e+300`"},
      {"false", "boolean `false`"},
      {"null", "null"},
      {"{}", "map"},
      {"[1]", "sequence"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(json_read::describe(nlohmann::json::parse(c.json)), c.expected);
}

}  // namespace
}  // namespace brevane::models
