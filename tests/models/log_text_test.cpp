/*
 * Fixes the plain text that format_logs_text makes from log entries. A helper builds entries with
 * the required fields, the tests add optional ones, and the whole output is compared, so spacing,
 * line order and the count in the header all matter. The flag changes nothing but the header.
 */
#include "models/log_text.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace brevane::models {
namespace {

using models::LogEntry;
using utils::JsonValue;

// Project and bucket are fixed, which is why the expected lines carry [p:api] unless a test sets
// another bucket.
LogEntry entry(std::int64_t timestamp, std::string level, std::string message) {
  LogEntry log;
  log.id = 1;
  log.project_id = "p";
  log.bucket = "api";
  log.level = std::move(level);
  log.message = std::move(message);
  log.timestamp = timestamp;
  return log;
}

TEST(FormatLogsText, NoLogsWhateverTheFlag) {
  EXPECT_EQ(format_logs_text({}, false), "No logs found.");
  EXPECT_EQ(format_logs_text({}, true), "No logs found.");
}

TEST(FormatLogsText, HeaderAndOneLinePerLog) {
  // The three entries try hard cases: a line break in the message is kept without indenting, ß
  // becomes SS in capitals, and -1 is the millisecond before 1970, so the time must round down and
  // not towards zero. An empty message still leaves the space after the bracket.
  const std::vector<LogEntry> logs = {entry(1'714'566'605'042, "warn", "slow\nsecond line"),
                                      entry(0, "straße", "zero"), entry(-1, "info", "")};
  const std::string lines =
      "[2024-05-01 12:30:05.042] [WARN] [p:api] slow\nsecond line\n"
      "[1970-01-01 00:00:00.000] [STRASSE] [p:api] zero\n"
      "[1969-12-31 23:59:59.999] [INFO] [p:api] \n";
  EXPECT_EQ(format_logs_text(logs, false), "Found 3 log(s):\n\n" + lines);
  EXPECT_EQ(format_logs_text(logs, true), "Found 3 log(s) (more available):\n\n" + lines);
}

TEST(FormatLogsText, ContextTagsAndMetaLines) {
  LogEntry full = entry(0, "error", "boom");
  full.bucket = "x:y";
  // Keys of the context and the tags are given out of order on purpose; the output has both
  // sorted.
  full.context = JsonValue::parse(R"({"b":{"d":1,"c":[true,null]},"a":"é"})");
  full.tags = models::StringMap{{"region", "eu"}, {"action", "click"}};
  full.trace_id = "t1";
  full.user_id = "u1";
  full.session_id = "s1";
  full.env = "prod";
  full.app_name = "shop";
  full.app_version = "1.2";

  LogEntry scalar_context = entry(0, "debug", "m");
  scalar_context.context = JsonValue::parse(R"("just text")");
  scalar_context.tags = models::StringMap{};  // present but empty: no tags line
  scalar_context.env = "";                    // present though empty: shown

  // The version is set before the name, yet app comes first in the output: meta has a fixed order.
  LogEntry only_version = entry(0, "info", "m");
  only_version.app_version = "";
  only_version.app_name = "a";

  EXPECT_EQ(format_logs_text(std::vector{full, scalar_context, only_version}, false),
            "Found 3 log(s):\n\n"
            "[1970-01-01 00:00:00.000] [ERROR] [p:x:y] boom\n"
            "  context: {\"a\":\"é\",\"b\":{\"c\":[true,null],\"d\":1}}\n"
            "  tags: action:click, region:eu\n"
            "  meta: traceId:t1, userId:u1, sessionId:s1, env:prod, app:shop, version:1.2\n"
            "[1970-01-01 00:00:00.000] [DEBUG] [p:api] m\n"
            "  context: \"just text\"\n"
            "  meta: env:\n"
            "[1970-01-01 00:00:00.000] [INFO] [p:api] m\n"
            "  meta: app:a, version:\n");
}

}  // namespace
}  // namespace brevane::models
