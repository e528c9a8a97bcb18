/*
 * Pins the exact JSON text that to_json writes for log entries and catalog records, including key
 * order and explicit nulls. Most checks compare whole strings, so a renamed, moved or dropped key
 * fails them. Text that is not valid UTF-8 is checked by parsing the output again, which also
 * proves that it is still well-formed JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "models/bucket.hpp"
#include "models/bucket_settings.hpp"
#include "models/filter.hpp"
#include "models/log_entry.hpp"
#include "models/project.hpp"
#include "models/tag_value_with_count.hpp"
#include "models/workspace.hpp"

namespace brevane::models {
namespace {

using utils::JsonValue;

TEST(LogEntryJson, AbsentFieldsAreNullAndAllFourteenKeysComeInOrder) {
  // The id and the optional fields stay unset, and they must appear as null instead of being left
  // out. The negative timestamp shows that times before 1970 are written unchanged.
  LogEntry e;
  e.project_id = "p";
  e.bucket = "api";
  e.level = "info";
  e.message = "m";
  e.timestamp = -5;
  EXPECT_EQ(to_json(e),
            R"({"id":null,"projectId":"p","bucket":"api","level":"info","message":"m","context":null,)"
            R"("tags":null,"timestamp":-5,"traceId":null,"userId":null,"sessionId":null,"env":null,)"
            R"("appName":null,"appVersion":null})");
}

TEST(LogEntryJson, FullRecordWithSortedContext) {
  // The context is given with its keys out of order at each level, and they come out sorted, even
  // in the object inside the array: `{"d":0,"c":1}` becomes `{"c":1,"d":0}`. The message checks
  // that quotes and line breaks are escaped.
  LogEntry e{.id = 42,
             .project_id = "p",
             .bucket = "b",
             .level = "error",
             .message = "bad \"x\"\n",
             .context = JsonValue::parse(R"({"b":{"y":1,"x":[{"d":0,"c":1}]},"a":2.5})"),
             .tags = StringMap{{"k", "v"}},
             .timestamp = 1700000000000,
             .trace_id = "t",
             .user_id = "u",
             .session_id = "s",
             .env = "prod",
             .app_name = "app",
             .app_version = "1.0"};
  EXPECT_EQ(to_json(e),
            R"({"id":42,"projectId":"p","bucket":"b","level":"error","message":"bad \"x\"\n",)"
            R"("context":{"a":2.5,"b":{"x":[{"c":1,"d":0}],"y":1}},"tags":{"k":"v"},"timestamp":1700000000000,)"
            R"("traceId":"t","userId":"u","sessionId":"s","env":"prod","appName":"app","appVersion":"1.0"})");
}

TEST(LogEntryJson, NonObjectContextsAndBadUtf8) {
  for (const char* ctx : {R"("text")", "12", "[3,1]", "true"}) {
    LogEntry e;
    e.context = JsonValue::parse(ctx);
    // The comma after the value pins where it ends, so a context of 12 could not pass as the start
    // of 123.
    EXPECT_NE(to_json(e).find(std::string(R"("context":)") + ctx + ","), std::string::npos) << ctx;
  }
  LogEntry e;
  // The byte E9 opens a three-byte UTF-8 sequence, but the string ends there, so it is replaced by
  // U+FFFD, which is EF BF BD in UTF-8.
  e.message = "caf\xe9";  // Latin-1 text stored by another writer
  e.tags = StringMap{{"k\xff", "v\xfe"}};
  std::string out;
  // nlohmann's dump throws on invalid UTF-8 by default, so one damaged stored message could
  // otherwise make a whole reply fail.
  EXPECT_NO_THROW(out = to_json(e));
  const auto parsed = nlohmann::json::parse(out);
  // Keys are repaired like values, which is why the tag is looked up under its repaired name.
  EXPECT_EQ(parsed["message"], "caf\xEF\xBF\xBD");
  EXPECT_EQ(parsed["tags"]["k\xEF\xBF\xBD"], "v\xEF\xBF\xBD");
}

TEST(RecordJson, CatalogRecords) {
  struct Case {
    std::string written;
    std::string expected;
  };
  // Records are built by position, so changing the order of a struct's fields changes what these
  // rows mean. The filter config goes in with `tags` first and comes out with `levels` first,
  // because its keys are sorted too. An empty vector must give `[]`, not null.
  const Case cases[] = {
      {to_json(Project{"p", "default", "P", "2024-01-02 03:04:05"}),
       R"({"id":"p","workspaceId":"default","name":"P","createdAt":"2024-01-02 03:04:05"})"},
      {to_json(Bucket{"p:api", "p", "api", "t"}),
       R"({"id":"p:api","projectId":"p","name":"api","createdAt":"t"})"},
      {to_json(Workspace{"w", "W", std::nullopt, -3, false, "t"}),
       R"({"id":"w","name":"W","icon":null,"position":-3,"isDefault":false,"createdAt":"t"})"},
      {to_json(Workspace{"default", "Unsorted", "inbox", 0, true, "t"}),
       R"({"id":"default","name":"Unsorted","icon":"inbox","position":0,"isDefault":true,"createdAt":"t"})"},
      {to_json(Filter{"filter-1", "p", std::nullopt, "filter", "All Logs", std::nullopt, 0}),
       R"({"id":"filter-1","projectId":"p","parentId":null,"type":"filter","name":"All Logs","filterConfig":null,)"
       R"("position":0})"},
      {to_json(Filter{"f", "p", "folder-1", "filter", "F", JsonValue::parse(R"({"tags":{},"levels":[]})"), 2}),
       R"({"id":"f","projectId":"p","parentId":"folder-1","type":"filter","name":"F",)"
       R"("filterConfig":{"levels":[],"tags":{}},"position":2})"},
      {to_json(BucketSettings{"p:a", "a", std::nullopt}),
       R"({"bucketId":"p:a","name":"a","logRetentionDays":null})"},
      {to_json(BucketSettings{"p:a", "a", 30}), R"({"bucketId":"p:a","name":"a","logRetentionDays":30})"},
      {to_json(TagValueWithCount{"error", 12}), R"({"value":"error","count":12})"},
      {to_json(std::vector<Bucket>{}), "[]"},
      {to_json(std::vector<TagValueWithCount>{{"a", 1}, {"b", 2}}),
       R"([{"value":"a","count":1},{"value":"b","count":2}])"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.written, c.expected);
}

}  // namespace
}  // namespace brevane::models
