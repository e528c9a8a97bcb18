/*
 * Tests reading, counting and deleting logs, mostly by calling the commands with JSON text and
 * comparing ids. Pages come newest first, and the count for a filter must agree with the page for
 * the same filter as long as no limit cuts it. One test skips the commands and checks the built
 * SQL with its bound values, since their order has to follow the placeholders. The seeded store
 * holds logs 1 to 6, of which 4 and 6 belong to project api.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "models/get_logs_params.hpp"
#include "queries/logs.hpp"
#include "support/command_fixture.hpp"

namespace brevane::commands {
namespace {

using nlohmann::json;
using testing::answer_text;
using testing::CommandFixture;

// The ids of a get_logs answer, in answer order.
std::vector<std::int64_t> page_ids(CommandFixture& f, const std::string& params) {
  const auto answer = f.call("get_logs", R"({"params":)" + params + "}");
  EXPECT_TRUE(answer.ok()) << params << ": " << answer_text(answer);
  std::vector<std::int64_t> ids;
  // A failed answer has no value to parse. The expectation above has already recorded the failure,
  // so an empty list only lets the test go on.
  if (!answer.ok()) return ids;
  for (const auto& entry : json::parse(*answer))
    ids.push_back(entry["id"]);
  return ids;
}

std::int64_t count_of(CommandFixture& f, const std::string& params) {
  const auto answer = f.call("get_log_count", R"({"params":)" + params + "}");
  EXPECT_TRUE(answer.ok()) << params << ": " << answer_text(answer);
  // -1 is no possible count, so a failed call cannot pass for an empty result.
  return answer.ok() ? std::stoll(*answer) : -1;
}

using Ids = std::vector<std::int64_t>;

TEST(LogPageCommands, PagesAndCountsFollowTheFilter) {
  CommandFixture f;
  // Its timestamp lies after the present, which makes the upper end of a time range visible in the
  // results.
  const auto future = f.add_log("web", "frontend", "info", "from the future", {}, 4102444800000);  // year 2100
  struct Case {
    std::string filter;  // the filterConfig, or empty for none
    Ids ids;
  };
  const Ids all{future, 5, 3, 2, 1};
  // What is left when a range ends at the present moment.
  const Ids up_to_now{5, 3, 2, 1};
  // Empty lists and an empty search text set no condition. Levels match exactly, while the search
  // ignores case and treats % and _ as LIKE wildcards. Values of one tag key are alternatives, but
  // different keys must all match: region eu gives 3 and 1, adding browser firefox leaves 3. An
  // empty timeRange ends now, yet one with only `from` is open upwards. The preset 1h overrides
  // `from` but respects `to`; 2d is not a known preset, so the given bounds apply.
  for (
      const auto& c : std::vector<Case>{
          {"", all},
          {"null", all},
          {"{}", all},
          {"[]", all},
          {R"({"bucketIds":["web:frontend"]})", {future, 3, 1}},
          {R"({"bucketIds":[]})", all},
          {R"({"bucketIds":["api:main"]})", {}},
          {R"({"bucketIds":["frontend"]})", {}},
          {R"({"levels":["error"]})", {5, 2}},
          {R"({"levels":["ERROR",""]})", {}},
          {R"({"messageSearch":"FAILED"})", {2}},
          {R"({"messageSearch":"50%"})", {3}},
          {R"({"messageSearch":"slow_"})", {3}},
          {R"({"messageSearch":"w_r"})", {3}},
          {R"({"messageSearch":""})", all},
          {R"({"tags":{"log_level":["error","warn"]}})", {5, 3, 2}},
          {R"({"tags":{"region":["eu"]}})", {3, 1}},
          {R"({"tags":{"region":["eu"],"browser":["firefox"]}})", {3}},
          {R"({"tags":{"region":[],"browser":["firefox"]}})", {3}},
          {R"({"tags":{"region":["nowhere"]}})", {}},
          {R"({"timeRange":{"from":2000,"to":3000}})", {3, 2}},
          {R"({"timeRange":{}})", up_to_now},
          {R"({"timeRange":null})", all},
          {R"({"timeRange":{"preset":"1h"}})", {}},
          {R"({"timeRange":{"preset":"1h","from":0,"to":4102444800000}})", {future}},
          {R"({"timeRange":{"preset":"2d","from":3000}})", {future, 5, 3}},
          {R"({"timeRange":["2d",1000,2000]})", {2, 1}},
          {R"({"levels":["error","info"],"bucketIds":["web:backend"],"messageSearch":"A","tags":{"region":["EU","us"]},"timeRange":{"to":4000}})",
           {2}},
      }) {
    // An empty filter text leaves the key out altogether, which is a different input from the case
    // that sends null.
    const std::string with_filter = c.filter.empty() ? "" : R"(,"filterConfig":)" + c.filter;
    EXPECT_EQ(page_ids(f, R"({"projectId":"web")" + with_filter + "}"), c.ids) << c.filter;
    // Holds because these results are far shorter than the default page; the count itself knows no
    // page limit.
    EXPECT_EQ(count_of(f, R"({"projectId":"web")" + with_filter + "}"), static_cast<std::int64_t>(c.ids.size()))
        << c.filter;
  }
}

// The cursor is exclusive: beforeId 3 with limit 2 gives 2 and 1, so passing the last id of a page
// fetches the next one without overlap. A negative limit means no limit, as in SQLite, while 0
// gives an empty page. In the array form the values stand for project, filter, limit and cursor,
// so limit 1 before id 4 gives log 3.
TEST(LogPageCommands, LimitAndCursorPageBackwards) {
  CommandFixture f;
  struct Case {
    const char* params;
    Ids ids;
  };
  for (const auto& c : {
           Case{R"({"projectId":"web","limit":2})", {5, 3}},
           Case{R"({"projectId":"web","limit":2,"beforeId":3})", {2, 1}},
           Case{R"({"projectId":"web","limit":2,"beforeId":1})", {}},
           Case{R"({"projectId":"web","limit":0})", {}},
           Case{R"({"projectId":"web","limit":-1})", {5, 3, 2, 1}},
           Case{R"(["web",null,1,4])", {3}},
           Case{R"({"projectId":"nobody"})", {}},
           Case{R"({"projectId":"api"})", {6, 4}},
       }) {
    EXPECT_EQ(page_ids(f, c.params), c.ids) << c.params;
  }
  EXPECT_EQ(count_of(f, R"({"projectId":"nobody"})"), 0);
  // Trailing optional fields may be left off the array, so one element is enough.
  EXPECT_EQ(count_of(f, R"(["api"])"), 2);
}

TEST(LogPageCommands, DefaultPageHoldsTheNewestThousand) {
  // Without seeded rows the ids start at 1, and the bounds checked below rely on that.
  CommandFixture f(/*seeded=*/false);
  f.add_project("p");
  f.add_log("p", "b", "info", "first", {}, 1);
  // Adds 1000 rows with the ids 2 to 1001, so with the first log there is exactly one more than a
  // default page holds.
  f.store.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
      "INSERT INTO logs (project_id, bucket_id, level, message, timestamp) SELECT 'p', 'p:b', 'info', 'm', i "
      "FROM n");
  const auto page = page_ids(f, R"({"projectId":"p"})");
  ASSERT_EQ(page.size(), 1000u);
  // The newest 1000 of 1001 logs are 1001 down to 2; log 1 falls off the page but is still
  // counted.
  EXPECT_EQ(page.front(), 1001);
  EXPECT_EQ(page.back(), 2);
  EXPECT_EQ(count_of(f, R"({"projectId":"p"})"), 1001);
}

// The fields are set in another order than the statement uses, so the test shows that the order
// comes from the builder.
TEST(LogPageCommands, StatementBindsEveryValueInFragmentOrder) {
  models::GetLogsParams p;
  p.project_id = "web";
  p.before_id = 9;
  p.limit = 25;
  models::FilterConfig filter;
  filter.levels = std::vector<std::string>{"error", "warn"};
  // A quote and an SQL comment in the search text must end up in a bound value and never in the
  // statement.
  filter.message_search = "x'; DROP TABLE logs; --";
  filter.tags = models::StringListMap{{"region", {"eu", "us"}}};
  filter.bucket_ids = std::vector<std::string>{"web:a"};
  filter.time_range = models::TimeRange{std::nullopt, 10, 20};
  p.filter_config = filter;
  const auto sql = queries::logs::get_filtered(p);
  // One placeholder per list element: two levels give (?,?) and the single bucket gives (?).
  EXPECT_EQ(
      sql.sql(),
      "SELECT id, project_id, bucket_id, level, message, context, tags, timestamp, trace_id, user_id, "
      "session_id, env, app_name, app_version FROM logs WHERE project_id = ? AND id < ? AND bucket_id IN (?) "
      "AND level IN (?,?) AND message LIKE ? AND id IN (SELECT ltm.log_id FROM log_tag_map ltm JOIN tags t ON "
      "t.id = ltm.tag_id WHERE t.project_id = ? AND t.key = ? AND t.value IN (?,?)) AND timestamp >= ? AND "
      "timestamp <= ? ORDER BY id DESC LIMIT ?");
  // Must match the placeholders from left to right. The project id comes twice, for the logs and
  // again for the tag subquery; the search text is wrapped in % here, not in the SQL, and the
  // limit comes last.
  const std::vector<db::Value> binds{
      std::string("web"),   std::int64_t{9},       std::string("web:a"),
      std::string("error"), std::string("warn"),   std::string("%x'; DROP TABLE logs; --%"),
      std::string("web"),   std::string("region"), std::string("eu"),
      std::string("us"),    std::int64_t{10},      std::int64_t{20},
      std::int64_t{25}};
  EXPECT_EQ(sql.binds(), binds);
}

TEST(SingleLogCommands, GetByIdAnswersTheEntryOrNull) {
  CommandFixture f;
  // Compared as text, so the order of the keys counts as well. `bucket` shows the bare name
  // frontend, not the id web:frontend, and absent optional values appear as null instead of being
  // left out.
  EXPECT_EQ(answer_text(f.call("get_log_by_id", R"({"logId":1})")),
            R"({"id":1,"projectId":"web","bucket":"frontend","level":"info","message":"page loaded",)"
            R"("context":{"a":[2],"b":1},"tags":{"region":"eu"},"timestamp":1000,"traceId":null,"userId":null,)"
            R"("sessionId":null,"env":null,"appName":null,"appVersion":null})");
  EXPECT_EQ(
      answer_text(f.call("get_log_by_id", R"({"logId":4})")),
      R"({"id":4,"projectId":"api","bucket":"main","level":"info","message":"request ok","context":null,)"
      R"("tags":null,"timestamp":4000,"traceId":null,"userId":null,"sessionId":null,"env":null,"appName":null,)"
      R"("appVersion":null})");
  // An id that does not exist is answered with null, not with an error; the same holds for a log
  // deleted in between.
  EXPECT_EQ(answer_text(f.call("get_log_by_id", R"({"logId":0})")), "null");
  EXPECT_EQ(answer_text(f.call("delete_logs", R"({"ids":[1]})")), "null");
  EXPECT_EQ(answer_text(f.call("get_log_by_id", R"({"logId":1})")), "null");
}

TEST(SingleLogCommands, DeleteRemovesTheListedLogsOnly) {
  CommandFixture f;
  const auto remaining = [&] { return f.scalar("SELECT group_concat(id) FROM logs"); };
  struct Case {
    const char* ids;
    const char* answer;
    const char* left;
  };
  // The cases work on one store, so `left` shrinks from one to the next. Unknown and repeated ids
  // are passed over silently, and a list with one bad element deletes nothing, not even log 1.
  for (const auto& c : {
           Case{"[]", "null", "1,2,3,4,5,6"},
           Case{"[1, 1.5]",
                "error: invalid args `ids` for command `delete_logs`: invalid type: floating point `1.5`, "
                "expected i64",
                "1,2,3,4,5,6"},
           Case{"[999, 5, 5]", "null", "1,2,3,4,6"},
           Case{"[3, 4]", "null", "1,2,6"},
       }) {
    EXPECT_EQ(answer_text(f.call("delete_logs", std::string(R"({"ids":)") + c.ids + "}")), c.answer) << c.ids;
    EXPECT_EQ(remaining(), c.left) << c.ids;
  }
  // Their tag-map rows went with them; the tag rows and buckets stay.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM log_tag_map WHERE log_id IN (3, 4, 5)"), "0");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM tags WHERE key = 'browser'"), "1");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM buckets"), "3");
  // Of web only logs 1 and 2 remain, which gives each listed value a count of 1. The browser row
  // still exists but is not listed, as no log carries it.
  EXPECT_EQ(answer_text(f.call("get_tag_values", R"({"projectId":"web"})")),
            R"({"log_level":[{"value":"error","count":1},{"value":"info","count":1}],)"
            R"("region":[{"value":"eu","count":1},{"value":"us","count":1}]})");
}

TEST(SingleLogCommands, MoreIdsThanSqliteAcceptsDeleteNothing) {
  CommandFixture f;
  // Lists the ids 1 to n, which include the six seeded logs.
  const auto ids = [](std::size_t n) {
    std::string out = "[";
    for (std::size_t i = 1; i <= n; ++i)
      out += (i > 1 ? "," : "") + std::to_string(i);
    return R"({"ids":)" + out + "]}";
  };
  // Each id takes one bound variable, and SQLite accepts 32766 by default. One more makes the
  // statement fail before it runs, so no log is deleted.
  EXPECT_EQ(answer_text(f.call("delete_logs", ids(32767))),
            "error: error returned from database: (code: 1) too many SQL variables");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM logs"), "6");
  // Exactly at the limit the list still goes through in one statement; the many ids without a log
  // do no harm.
  EXPECT_EQ(answer_text(f.call("delete_logs", ids(32766))), "null");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM logs"), "0");
}

}  // namespace
}  // namespace brevane::commands
