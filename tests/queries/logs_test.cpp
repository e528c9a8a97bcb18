/*
 * Checks the SQL that the log queries build, the plans SQLite picks for the counts, and the
 * mapping of rows to log entries. The filter and tail tests compare statement text and bind values
 * without a database, since the two must match placeholder by placeholder. The plan test asks a
 * real store how it would run the count statements. The mapping tests select fourteen literal
 * values in column order and pass the row to log_row_to_entry, first with odd but readable data
 * and then with values that must fail.
 */
#include "queries/logs.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "support/store.hpp"

namespace brevane::queries::logs {
namespace {

using db::Value;
using Binds = std::vector<Value>;

// Held as std::string so that the tables below can join them with +.
const std::string kBase(kProjectBase);
const std::string kOrder(kOrderLimit);

TEST(LogQueries, FilteredFragmentsAndBindsComeInOrder) {
  struct Case {
    models::LogsQuery q;
    std::string sql;
    Binds binds;
  };
  // Binds follow the order of the placeholders, with the limit last. One row more than the page is
  // requested, to tell whether more exist: no limit gives 51, and 500 is cut to 200 and gives 201.
  // Bucket names become ids by putting the project in front, so `c` in project `a:b` is bound as
  // `a:b:c`. Each tag with values adds its own subquery and binds the project again, while tag
  // `b`, which has none, adds nothing.
  const Case cases[] = {
      {{.project_id = "p"}, kBase + kOrder, {"p", std::int64_t{51}}},
      {{.project_id = "p",
        .level = " error , ,warn\u3000",
        .bucket = "api, web",
        .search = "x%",
        .limit = 500,
        .since = 1,
        .until = 2,
        .before_id = 9,
        .tags = models::StringListMap{{"a", {"1", "2"}}, {"b", {}}, {"c", {"3"}}}},
       kBase +
           " AND level IN (?,?) AND bucket_id IN (?,?) AND message LIKE ? AND timestamp >= ? AND timestamp <= ?"
           " AND id < ?" +
           " AND id IN (SELECT ltm.log_id FROM log_tag_map ltm JOIN tags t ON t.id = ltm.tag_id WHERE "
           "t.project_id = ?"
           " AND t.key = ? AND t.value IN (?,?))"
           " AND id IN (SELECT ltm.log_id FROM log_tag_map ltm JOIN tags t ON t.id = ltm.tag_id WHERE "
           "t.project_id = ?"
           " AND t.key = ? AND t.value IN (?))" +
           kOrder,
       {"p", "error", "warn", "p:api", "p:web", "%x%%", std::int64_t{1}, std::int64_t{2}, std::int64_t{9}, "p",
        "a", "1", "2", "p", "c", "3", std::int64_t{201}}},
      // Lists of separators only and an empty search add nothing.
      {{.project_id = "p",
        .level = " , ,",
        .bucket = ",,",
        .search = "",
        .tags = models::StringListMap{{"k", {}}}},
       kBase + kOrder,
       {"p", std::int64_t{51}}},
      {{.project_id = "p", .limit = 200}, kBase + kOrder, {"p", std::int64_t{201}}},
      {{.project_id = "p", .limit = 0}, kBase + kOrder, {"p", std::int64_t{1}}},
      // A negative limit keeps no rows but still asks for one, for the has-more flag.
      {{.project_id = "p", .limit = -5}, kBase + kOrder, {"p", std::int64_t{1}}},
      {{.project_id = "p", .limit = std::numeric_limits<std::int64_t>::min()},
       kBase + kOrder,
       {"p", std::int64_t{1}}},
      {{.project_id = "a:b", .bucket = "c"},
       kBase + " AND bucket_id IN (?)" + kOrder,
       {"a:b", "a:b:c", std::int64_t{51}}},
  };
  for (const auto& c : cases) {
    const auto sql = query_logs_filtered(c.q);
    EXPECT_EQ(sql.sql(), c.sql);
    // Text and binds are compared apart, so a failure shows whether the statement or its values
    // went wrong.
    EXPECT_EQ(sql.binds(), c.binds) << c.sql;
  }
}

TEST(LogQueries, TailFragmentsAndBinds) {
  const std::string open(kOpenBase);
  struct Case {
    std::int64_t limit;
    std::optional<std::string> level;
    std::string sql;
    Binds binds;
  };
  // The tail has no upper cap: 20 gives 21 and 5 gives 6, and negative limits count as 0 and give
  // 1. The largest 64-bit value stays as it is, since adding one would overflow. A level list that
  // is empty or holds only separators adds no condition.
  const Case cases[] = {
      {20, std::nullopt, open + kOrder, {std::int64_t{21}}},
      {5, "error, fatal", open + " AND level IN (?,?)" + kOrder, {"error", "fatal", std::int64_t{6}}},
      {0, " , ", open + kOrder, {std::int64_t{1}}},
      {-3, "", open + kOrder, {std::int64_t{1}}},
      {std::numeric_limits<std::int64_t>::max(),
       std::nullopt,
       open + kOrder,
       {std::numeric_limits<std::int64_t>::max()}},
  };
  for (const auto& c : cases) {
    const auto sql = query_tail(c.limit, c.level);
    EXPECT_EQ(sql.sql(), c.sql);
    EXPECT_EQ(sql.binds(), c.binds) << c.limit;
  }
}

TEST(LogQueries, FragmentTextsShareTheColumnList) {
  // Rows are decoded by column position, so both statements must select the same columns in the
  // same order.
  EXPECT_EQ(kProjectBase, "SELECT " + std::string(kColumns) + " FROM logs WHERE project_id = ?");
  EXPECT_EQ(kOpenBase, "SELECT " + std::string(kColumns) + " FROM logs WHERE 1=1");
}

TEST(LogQueries, SplitListTrimsUnicodeWhiteSpace) {
  using List = std::vector<std::string>;
  struct Case {
    std::string text;
    List pieces;
  };
  // Pieces are trimmed at both ends and dropped when nothing is left, but inner blanks, duplicates
  // and order are kept. The trimmed characters include the no-break space, the ideographic space,
  // the paragraph separator and U+0085. Bytes that are not valid UTF-8 pass through unchanged,
  // even a sequence that is cut short.
  const Case cases[] = {
      {"a,b", {"a", "b"}},
      {" a , ,b ", {"a", "b"}},
      {"\t\n a\r\n", {"a"}},
      {"\u00a0a\u2003,\u3000b\u2029\u0085", {"a", "b"}},
      {"a,a", {"a", "a"}},
      {"", {}},
      {",,,", {}},
      {" , \u00a0 ,", {}},
      {"a b", {"a b"}},
      {"\u200b", {"\u200b"}},  // a zero-width space is no white space
      {"\xff,\xe2\x80", {"\xff", "\xe2\x80"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(split_list(c.text), c.pieces) << c.text;
}

// The counts that add to a kept one read only the logs they add: those above an id by a range of the id
// (however narrow the time window), those a moving window let go or took in by a range of the timestamp.
TEST(LogQueries, CountsOfAKeptCountSearchARange) {
  testing::TestStore store;
  // The configs mix levels, buckets, search text, tags and time ranges, because any added
  // condition could tempt SQLite to drive the statement from another index.
  const char* configs[] = {
      R"({})",
      R"({"levels":["error","warn"]})",
      R"({"bucketIds":["p:api"],"messageSearch":"disk"})",
      R"({"tags":{"log_level":["error"],"region":["eu","us"]}})",
      R"({"timeRange":{"from":1,"to":2}})",
      R"({"timeRange":{"preset":"5m"}})",
      R"({"levels":["info"],"tags":{"log_level":["info"]},"bucketIds":["p:a","p:b"],"timeRange":{"from":1,"to":9}})",
      R"({"levels":["warn"],"tags":{"region":["eu"]},"timeRange":{"preset":"1h"}})",
  };
  for (const char* config : configs) {
    auto filter = models::read_filter_config(nlohmann::json::parse(config));
    ASSERT_TRUE(filter.ok()) << config;
    const models::GetLogCountParams params{.project_id = "p", .filter_config = *filter};
    // The bounds are worked out once from a fixed time and passed to both counts, so a preset such
    // as `5m` means the same window in each.
    const auto bounds = count_bounds(params, models::EpochMs{1'800'000'000'000});
    const struct {
      const char* what;
      db::SqlBuilder sql;
      // The id is the table's rowid, so SQLite names a search by id as `rowid>?` in its plan.
      const char* range;
    } counts[] = {
        {"above", count_filtered_above(params, 42, bounds), "rowid>?"},
        {"stamped", count_filtered_stamped(params, 42, 1'000, 2'000),
         "idx_logs_timestamp (timestamp>? AND timestamp<?)"},
    };
    for (const auto& count : counts) {
      const auto plan = store.plan_of(count.sql);
      ASSERT_FALSE(plan.empty()) << config;
      // The first step drives the statement: the logs table searched by that range.
      EXPECT_TRUE(plan.front().starts_with("SEARCH logs") &&
                  plan.front().find(count.range) != std::string::npos)
          << count.what << ", " << config << ": " << plan.front();
      // SQLite reports LIST SUBQUERY when it first collects the full result of an IN subquery. For
      // tags that would mean reading map entries of old logs as well, and the cost would grow with
      // the table instead of with the added logs.
      for (const auto& step : plan)
        EXPECT_EQ(step.find("LIST SUBQUERY"), std::string::npos)
            << count.what << ", " << config << ": " << step;
    }
  }
}

// Maps the single row of a SELECT of literal values.
Result<models::LogEntry> map_literal(testing::TestStore& store, const std::string& values) {
  // Errors from the query or the cursor come back through the same Result as mapping errors, so a
  // test sees whichever came first.
  return store.pool->run([&](db::Connection& c) -> Result<models::LogEntry> {
    BREVANE_TRY_ASSIGN(auto cursor, c.query("SELECT " + values));
    BREVANE_TRY_ASSIGN(const bool more, cursor.next());
    if (!more) return make_error(ErrorKind::internal, "no row");
    return log_row_to_entry(cursor.row());
  });
}

TEST(LogQueries, RowMapping) {
  testing::TestStore store;
  struct Case {
    std::string project, bucket_id, context, tags;  // SQL literals
    std::string bucket, context_json, tags_json;
  };
  // The bucket name is the bucket id without the project and a colon in front: `p:x:y` in project
  // `p` gives `x:y`, and `p:` gives an empty name. An id without that prefix, such as `q:x` or
  // `px`, is kept whole. Context may be any JSON value and becomes null when it does not parse.
  // Tags must be an object with string values, so `{"k":1}` and an array both give null.
  const Case cases[] = {
      {"'a:b'", "'a:b:c'", "NULL", "NULL", "c", "null", "null"},
      {"'p'", "'p:x:y'", R"('{"b":1,"a":[{"d":1,"c":2}]}')", R"('{"k":"v"}')", "x:y",
       R"({"a":[{"c":2,"d":1}],"b":1})", R"({"k":"v"})"},
      {"'p'", "'q:x'", "'not json'", R"('{"k":1}')", "q:x", "null", "null"},
      {"'p'", "'px'", "'null'", "'[\"v\"]'", "px", "null", "null"},
      {"'p'", "'p:'", "'\"s\"'", "'{}'", "", R"("s")", "{}"},
      {"'p'", "'p'", "'12'", "'oops'", "p", "12", "null"},
  };
  for (const auto& c : cases) {
    // The fixed values fill the other columns: id 7, timestamp 5, trace id `t` and app version
    // `v`, with the four columns between the last two left NULL.
    const auto e = map_literal(store, "7, " + c.project + ", " + c.bucket_id + ", 'info', 'm', " + c.context +
                                          ", " + c.tags + ", 5, 't', NULL, NULL, NULL, NULL, 'v'");
    ASSERT_TRUE(e.ok()) << e.error().text;
    EXPECT_EQ(e->bucket, c.bucket) << c.bucket_id;
    // A missing context and a JSON null both read as `null` here, so the table does not tell them
    // apart.
    EXPECT_EQ(e->context ? e->context->dump() : "null", c.context_json) << c.context;
    const auto written = models::to_json(*e);
    // Tags are checked in the written JSON, and the comma after them pins where the value ends.
    EXPECT_NE(written.find("\"tags\":" + c.tags_json + ","), std::string::npos) << written;
    EXPECT_EQ(e->id, 7);
    EXPECT_EQ(e->trace_id, "t");
    EXPECT_EQ(e->user_id, std::nullopt);
    EXPECT_EQ(e->app_version, "v");
  }
}

TEST(LogQueries, RowMappingFailsOnDamagedRequiredColumns) {
  testing::TestStore store;
  struct Case {
    std::string values;
    std::string error;
  };
  // Columns are counted from 0, so 3 is the level and 7 the timestamp. Text that is not JSON is
  // tolerated in the context, but a value of the wrong SQLite type is not: the blob in column 5
  // fails the row although that column may be NULL.
  const Case cases[] = {
      {"NULL, 'p', 'p:b', 'info', 'm', NULL, NULL, 5, NULL, NULL, NULL, NULL, NULL, NULL",
       "error occurred while decoding column 0: unexpected null"},
      {"1, 'p', 'p:b', NULL, 'm', NULL, NULL, 5, NULL, NULL, NULL, NULL, NULL, NULL",
       "error occurred while decoding column 3: unexpected null"},
      {"1, 'p', 'p:b', 'info', 'm', NULL, NULL, 'soon', NULL, NULL, NULL, NULL, NULL, NULL",
       "error occurred while decoding column 7: mismatched types; expected INTEGER, found TEXT"},
      {"1, 'p', 'p:b', 'info', 'm', X'00', NULL, 5, NULL, NULL, NULL, NULL, NULL, NULL",
       "error occurred while decoding column 5: mismatched types; expected TEXT, found BLOB"},
  };
  for (const auto& c : cases) {
    const auto e = map_literal(store, c.values);
    ASSERT_FALSE(e.ok()) << c.values;
    EXPECT_EQ(e.error().text, c.error);
    // The kind is checked besides the text, so that callers can tell damaged data from other
    // database errors.
    EXPECT_EQ(e.error().kind, ErrorKind::decode);
  }
}

}  // namespace
}  // namespace brevane::queries::logs
