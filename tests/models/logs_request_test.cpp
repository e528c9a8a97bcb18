/*
 * Tests read_logs_request, which turns the JSON body of a log batch into a project id and a list
 * of entries. Two small builders make a valid record and a valid batch, and the tables then spoil
 * or stretch one detail at a time. Refused bodies need only fail, accepted ones must give the
 * right number of records, and the later tests look at the values themselves. Batches and records
 * can each be written as an object or as an array with fixed positions.
 */
#include "models/logs_request.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace brevane::models {
namespace {

// A record with every required field; `extra` is spliced in before the closing brace.
std::string record(const std::string& extra = "") {
  // Since extra goes straight after the last member, it has to start with its own comma, as in
  // ,"env":"x". Repeating a key this way gives a duplicate.
  return R"({"bucket":"b","level":"info","message":"m","timestamp":1)" + extra + "}";
}
// Here records is the raw inside of the logs array: one record, several joined by commas, or
// something that is no record at all.
std::string batch(const std::string& records, const std::string& extra = "") {
  return R"({"projectId":"p","logs":[)" + records + "]" + extra + "}";
}

TEST(ReadLogsRequest, RefusesWhatBreaksTheRules) {
  // The batch object, the logs array and the record are levels 1 to 3, so 124 arrays end at level
  // 127. One more pair of brackets makes 128, which is refused.
  const std::string nested_context = std::string(124, '[') + std::string(124, ']');  // levels 4 to 127
  // Timestamps must be whole numbers written without fraction or exponent and must fit in 64
  // signed bits, so 1.0, 1e3 and 9223372036854775808 all fail. Array records hold 10 to 12 fields,
  // the last two being optional. A repeated known key is an error even when its first value is
  // null.
  for (const std::string& body : std::vector<std::string>{
           std::string(""),
           std::string("null"),
           std::string("\xEF\xBB\xBF") + batch(record()),  // byte order mark
           batch(record()) + "x",
           batch(record()) + " }",
           batch(record(), R"(,"projectId":"q")"),  // repeated batch key
           R"({"logs":[)" + record() + "]}",        // no projectId
           R"({"projectId":"p"})",                  // no logs
           R"({"projectId":null,"logs":[)" + record() + "]}",
           R"({"projectId":5,"logs":[)" + record() + "]}",
           R"({"projectId":"p","logs":{}})",
           R"({"projectId":"p","logs":null})",
           batch("5"),
           batch(R"({"level":"info","message":"m","timestamp":1})"),  // no bucket
           batch(R"({"bucket":"b","level":null,"message":"m","timestamp":1})"),
           batch(R"({"bucket":"b","level":"info","message":"m"})"),  // no timestamp
           batch(record(R"(,"env":null,"env":"x")")),                // repeated optional key
           batch(record(R"(,"level":"x")")),                         // repeated required key
           batch(R"({"bucket":"b","level":"i","message":"m","timestamp":1.0})"),
           batch(R"({"bucket":"b","level":"i","message":"m","timestamp":1e3})"),
           batch(R"({"bucket":"b","level":"i","message":"m","timestamp":"1"})"),
           batch(R"({"bucket":"b","level":"i","message":"m","timestamp":9223372036854775808})"),
           batch(R"({"bucket":"b","level":"i","message":"m","timestamp":-9223372036854775809})"),
           batch(R"({"bucket":"b","level":"i","message":"m","timestamp":01})"),
           batch(record(R"(,"tags":{"a":1})")),
           batch(record(R"(,"tags":{"a":true})")),
           batch(record(R"(,"tags":{"a":null})")),
           batch(record(R"(,"tags":["a"])")),
           batch(record(R"(,"env":5)")),
           batch(record(R"(,"traceId":{})")),
           batch(record(R"(,"context":)" + nested_context + "]")),                 // unbalanced
           batch(record(R"(,"context":[)" + nested_context + "]")),                // 128 levels
           batch(record() + "," + R"({"bucket":"b","level":"i","message":"m"})"),  // one bad record spoils all
           batch(record(R"(,"env":"a\x")")),                                       // bad escape
           batch(R"({"bucket":"b","level":"i","message":"\ud800","timestamp":1})"),  // lone surrogate
           batch(R"({"bucket":"b","level":"i","message":")" + std::string("\xC3\x28") + R"(","timestamp":1})"),
           batch(R"({"bucket":"b","level":"i","message":")" + std::string("\x01") + R"(","timestamp":1})"),
           batch(R"(["a","a","b",null,null,"i","m",null,null])"),                   // 9 fields
           batch(R"(["a","a","b",null,null,"i","m",null,null,1,null,null,null])"),  // 13 fields
           batch(R"([null,null,"b",null,null,"i","m",null,null,"1"])"),
           R"([[)" + record() + "]]",             // batch array of one
           R"([[)" + record() + R"(],"p","x"])",  // of three
           R"(["p",[)" + record() + "]]",         // wrong order
           batch(record(R"(,"unknown":[1,)")),    // a skipped value must still be JSON
           batch(record(R"(,"context":1e999)")),
       }) {
    auto read = read_logs_request(body);
    EXPECT_FALSE(read.ok()) << body;
    // Set SHOW_READ_ERRORS to see the error texts while running; the result of the test does not
    // depend on it.
    if (std::getenv("SHOW_READ_ERRORS") != nullptr && !read.ok()) std::cerr << read.error().text << "\n";
  }
}

TEST(ReadLogsRequest, AcceptsWhatTheRulesAllow) {
  const std::string deep = std::string(124, '[') + std::string(124, ']');  // levels 4 to 127
  // Sits under an unknown key, where the nesting limit for context does not apply.
  const std::string very_deep_skipped = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string body;
    std::size_t records;
  };
  // Unknown keys are skipped with a lighter check: a lone surrogate passes there but is refused in
  // message, while an unfinished array fails in both places. Key names are case-sensitive, so
  // Level and projectid count as unknown. Empty strings, an empty list and negative timestamps are
  // accepted at this stage.
  for (const auto& [body, records] : {
           Case{batch(record()), 1},
           Case{" \t\r\n" + batch(record()) + " \n\r\t", 1},
           Case{R"({"projectId":"","logs":[]})", 0},  // content checks come later
           Case{batch(record(R"(,"tags":{"a":"1","a":"2"})")), 1},
           Case{batch(record(R"(,"tags":null,"context":null,"env":null)")), 1},
           Case{batch(record(R"(,"Level":5,"x":{"y":[1,2,{"z":null}]})")), 1},
           Case{batch(record(R"(,"x":)" + very_deep_skipped)), 1},
           Case{batch(record(R"(,"x":"\ud800")")), 1},  // skipped unexamined
           Case{batch(record(R"(,"context":)" + deep)), 1},
           Case{batch(R"({"bucket":"","level":"","message":"","timestamp":-5})"), 1},
           Case{batch(R"({"bucket":"b","level":"i","message":"m","timestamp":9223372036854775807})"), 1},
           Case{batch(R"({"bucket":"b","level":"i","message":"m","timestamp":-9223372036854775808})"), 1},
           Case{batch(R"([null,null,"b",null,null,"i","m",null,null,1])"), 1},
           Case{batch(R"(["a","v","b",{"k":1},"e","i","m","s",{"t":"u"},1,"tr","us"])"), 1},
           Case{R"([[)" + record() + "," + record() + R"(],"p"])", 2},
           Case{batch(record(), R"(,"projectid":"ignored","extra":[])"), 1},
       }) {
    auto read = read_logs_request(body);
    ASSERT_TRUE(read.ok()) << body << ": " << read.error().text;
    EXPECT_EQ(read->logs.size(), records) << body;
  }
}

TEST(ReadLogsRequest, ReadsEveryFieldInBothForms) {
  // Here logs comes before projectId, so the reader cannot rely on having seen the project first.
  const std::string object_form =
      R"({"logs":[{"appName":"a","appVersion":"v","bucket":"b","context":{"z":1,"a":[true]},)"
      R"("env":"e","level":"i","message":"m\n\u00e9","sessionId":"s","tags":{"t":"u"},)"
      R"("timestamp":-1,"traceId":"tr","userId":"us"}],"projectId":"p"})";
  // Positions take the place of names: the fields follow the order of the object form above, and
  // the batch itself is the list of logs, then the project id.
  const std::string array_form =
      R"([[["a","v","b",{"a":[true],"z":1},"e","i","m\n\u00e9","s",{"t":"u"},-1,"tr","us"]],"p"])";
  // Both bodies hold the same data and must give equal fields, so a swapped position in the array
  // form shows up as a wrong value.
  for (const std::string& body : {object_form, array_form}) {
    auto read = read_logs_request(body);
    ASSERT_TRUE(read.ok()) << read.error().text;
    ASSERT_EQ(read->logs.size(), 1u);
    const SdkLogEntry& e = read->logs[0];
    EXPECT_EQ(read->project_id, "p");
    EXPECT_EQ(e.app_name, "a");
    EXPECT_EQ(e.app_version, "v");
    EXPECT_EQ(e.bucket, "b");
    ASSERT_TRUE(e.context.has_value());
    // The object form sent z before a; the dump has sorted keys, so one expected string serves
    // both forms.
    EXPECT_EQ(e.context->dump(), R"({"a":[true],"z":1})");
    EXPECT_EQ(e.env, "e");
    EXPECT_EQ(e.level, "i");
    EXPECT_EQ(e.message, "m\n\xC3\xA9");
    EXPECT_EQ(e.session_id, "s");
    EXPECT_EQ(e.tags, (StringMap{{"t", "u"}}));
    EXPECT_EQ(e.timestamp, -1);
    EXPECT_EQ(e.trace_id, "tr");
    EXPECT_EQ(e.user_id, "us");
  }
}

TEST(ReadLogsRequest, RepeatedTagKeepsLastValueAndContextKeepsLastMember) {
  // Keys inside tags and context are data, so a repeat is allowed and the later value wins, unlike
  // repeats of the record's own keys.
  auto read = read_logs_request(batch(record(R"(,"tags":{"a":"1","a":"2"},"context":{"k":1,"k":2})")));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->logs[0].tags, (StringMap{{"a", "2"}}));
  EXPECT_EQ(read->logs[0].context->dump(), R"({"k":2})");
}

// Integers past the signed range were once stored as 0.
TEST(ReadLogsRequest, ContextKeepsIntegersPastTheSignedRange) {
  // The four values step over the limits of 64-bit integers: the largest signed value, one above
  // it that still fits unsigned, one above the largest unsigned value, and one below the smallest
  // signed value.
  auto read = read_logs_request(batch(record(
      R"(,"context":[9223372036854775807,9223372036854775808,18446744073709551616,-9223372036854775809])")));
  ASSERT_TRUE(read.ok()) << read.error().text;
  // The first two stay exact integers. The last two fit no 64-bit integer and become doubles,
  // which keeps their size but rounds their digits.
  EXPECT_EQ(read->logs[0].context->dump(),
            "[9223372036854775807,9223372036854775808,1.8446744073709552e+19,-9.223372036854776e+18]");
}

TEST(ReadLogsRequest, NullOptionalsAreAbsent) {
  // An explicit null must read the same as a key that was left out, with no empty object or string
  // in its place.
  auto read = read_logs_request(batch(record(R"(,"context":null,"tags":null,"userId":null)")));
  ASSERT_TRUE(read.ok());
  EXPECT_FALSE(read->logs[0].context.has_value());
  EXPECT_FALSE(read->logs[0].tags.has_value());
  EXPECT_FALSE(read->logs[0].user_id.has_value());
}

}  // namespace
}  // namespace brevane::models
