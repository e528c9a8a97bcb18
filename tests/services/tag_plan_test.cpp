/*
 * Checks two ways to read a project's logs by tag, TagPlan::collect and TagPlan::walk, against a
 * plain filter written in C++. The fixture writes 3,500 logs by SQL, derives the tag tables from
 * their JSON and reads the logs back into memory, where reference picks the expected ids. The
 * tests compare rows and counts with these, look at the query plans SQLite reports, and check the
 * choice made by choose and by_share. That choice depends on how common each tag is in the
 * fixture.
 */
#include "services/tag_plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "queries/logs.hpp"
#include "services/count_cache.hpp"
#include "services/logs.hpp"
#include "support/store.hpp"

namespace brevane::services::tag_plan {
namespace {

using queries::logs::TagPlan;
using testing::TestStore;
using Ids = std::vector<std::int64_t>;

// Every seventh of the 3,500 logs is q's, 500 in all. SetUp checks this number against the table.
constexpr std::int64_t kLogsOfP = 3'000;

// A stored log as the reference reads it back: its columns and its tag object.
struct Stored {
  std::int64_t id = 0;
  std::string project, bucket, level, message;
  std::int64_t timestamp = 0;
  std::map<std::string, std::string> tags;
};

// Project p: 3,000 logs (of 3,500), region a third each (eu, us, ap), route of five, a rare host (3 logs),
// levels 2 % error / 10 % warn / info, a word in every fourth message. Project q's logs lie between them, all
// eu. The tag map is written from each log's tag object, as ingestion writes it.
struct TagStore : ::testing::Test {
  TestStore store;
  std::vector<Stored> logs;  // newest first

  // The steps build on each other, so their order matters. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    store.exec(
        "INSERT INTO projects (id, name) VALUES ('p', 'p'), ('q', 'q');"
        "INSERT INTO buckets (id, project_id, name) VALUES ('p:api', 'p', 'api'), ('p:web', 'p', 'web'), "
        "('q:api', 'q', 'api');");
    // Ids equal i. Log 57, for example: 57 % 7 = 1 puts it in p, odd in p:web, 57 % 50 = 7 makes
    // it an error, 57 % 3 = 0 gives region eu, 57 % 5 = 2 route search, and its timestamp is 1570.
    store.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3500), "
        "r AS (SELECT i, CASE WHEN i % 50 = 7 THEN 'error' WHEN i % 10 = 3 THEN 'warn' ELSE 'info' END AS "
        "level "
        "FROM n) "
        "INSERT INTO logs (project_id, bucket_id, level, message, tags, timestamp) "
        "SELECT CASE WHEN i % 7 = 0 THEN 'q' ELSE 'p' END, "
        "CASE WHEN i % 7 = 0 THEN 'q:api' WHEN i % 2 = 0 THEN 'p:api' ELSE 'p:web' END, level, "
        "'msg ' || i || CASE i % 4 WHEN 0 THEN ' timeout' ELSE '' END, "
        "json_object('log_level', level, 'region', CASE WHEN i % 7 = 0 THEN 'eu' WHEN i % 3 = 0 THEN 'eu' "
        "WHEN i % 3 = 1 THEN 'us' ELSE 'ap' END, 'route', CASE i % 5 WHEN 0 THEN 'cart' WHEN 1 THEN 'login' "
        "ELSE 'search' END), 1000 + i * 10 FROM r;");
    // Ids 5, 1002, 1999 and 2996 have this remainder, but 2996 is q's, which leaves three. This
    // must come before the tag rows are made, or the host would have no links in log_tag_map.
    store.exec(
        "UPDATE logs SET tags = json_set(tags, '$.host', 'h-rare') WHERE project_id = 'p' AND id % 997 = 5;");
    // json_each gives one row for each key of a log's tag object. DISTINCT makes one tag of each
    // project, key and value, and the join on project_id keeps p's region eu apart from q's.
    // ANALYZE comes last so that the planner's statistics cover the full tables.
    store.exec(
        "INSERT OR IGNORE INTO tags (project_id, key, value) SELECT DISTINCT l.project_id, j.key, j.value "
        "FROM logs l, json_each(l.tags) j;"
        "INSERT INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l, json_each(l.tags) j "
        "JOIN tags t ON t.project_id = l.project_id AND t.key = j.key AND t.value = j.value;"
        "ANALYZE;");
    ASSERT_EQ(store.scalar("SELECT COUNT(*) FROM logs WHERE project_id = 'p'"), std::to_string(kLogsOfP));
    // One read in descending id order; reference keeps that order and doesn't sort.
    auto read = store.pool->run([](db::Connection& c) {
      return c.fetch_all<Stored>(
          "SELECT id, project_id, bucket_id, level, message, timestamp, tags FROM logs ORDER BY id DESC", {},
          [](const db::Row& row) -> Result<Stored> {
            Stored s;
            BREVANE_TRY_ASSIGN(s.id, row.i64(0));
            BREVANE_TRY_ASSIGN(s.project, row.text(1));
            BREVANE_TRY_ASSIGN(s.bucket, row.text(2));
            BREVANE_TRY_ASSIGN(s.level, row.text(3));
            BREVANE_TRY_ASSIGN(s.message, row.text(4));
            BREVANE_TRY_ASSIGN(s.timestamp, row.i64(5));
            BREVANE_TRY_ASSIGN(const auto tags, row.text(6));
            const auto object = nlohmann::json::parse(tags);
            for (const auto& [key, value] : object.items())
              s.tags.emplace(key, value.get<std::string>());
            return s;
          });
    });
    ASSERT_TRUE(read.ok()) << read.error().text;
    logs = std::move(*read);
  }

  // The logs of p the criteria match below the cursor, newest first, read plainly from the stored rows.
  Ids reference(const models::FilterConfig& f, const std::optional<std::int64_t>& before_id) const {
    // Lowers byte by byte, which fits SQLite's LIKE, where case is ignored for ASCII letters only.
    // tolower is undefined for negative char values, hence the unsigned parameter.
    const auto lower = [](std::string s) {
      std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
      return s;
    };
    // A missing list and an empty one both let everything pass.
    const auto in = [](const std::optional<std::vector<std::string>>& list, const std::string& v) {
      return !list || list->empty() || std::find(list->begin(), list->end(), v) != list->end();
    };
    Ids out;
    for (const auto& s : logs) {
      if (s.project != "p" || (before_id && s.id >= *before_id)) continue;
      if (!in(f.levels, s.level) || !in(f.bucket_ids, s.bucket)) continue;
      // find takes % and _ as plain characters where LIKE takes them as wildcards, so the searches
      // compared here must not contain them.
      if (f.message_search && lower(s.message).find(lower(*f.message_search)) == std::string::npos) continue;
      if (f.time_range && ((f.time_range->from && s.timestamp < *f.time_range->from) ||
                           (f.time_range->to && s.timestamp > *f.time_range->to)))
        continue;
      bool tags_match = true;
      for (const auto& [key, values] : f.tags.value_or(models::StringListMap{})) {
        // A key with no values is no criterion, even for logs without that key.
        if (values.empty()) continue;
        const auto it = s.tags.find(key);
        // Keys must all match, the values of one key are alternatives, and a log without the key
        // fails it.
        tags_match = tags_match && it != s.tags.end() &&
                     std::find(values.begin(), values.end(), it->second) != values.end();
      }
      if (tags_match) out.push_back(s.id);
    }
    return out;
  }

  Ids rows(const db::SqlBuilder& sql) const {
    auto read = store.pool->run([&](db::Connection& c) {
      return c.fetch_all<std::int64_t>(sql.sql(), sql.binds(), [](const db::Row& row) { return row.i64(0); });
    });
    EXPECT_TRUE(read.ok()) << read.error().text;
    return read.ok() ? *read : Ids{};
  }
};

models::FilterConfig config_of(const char* json) {
  auto read = models::read_filter_config(nlohmann::json::parse(json));
  EXPECT_TRUE(read.ok()) << json;
  return read.ok() ? *read : models::FilterConfig{};
}

// Tag criteria alone and with every other kind of criterion; absolute times only.
const char* const kConfigs[] = {
    R"({"tags":{"region":["eu"]}})",
    R"({"tags":{"host":["h-rare"]}})",
    R"({"tags":{"region":["eu","us"]}})",
    R"({"tags":{"region":["us","eu","us"]}})",
    R"({"tags":{"region":["eu"],"route":["login"]}})",
    R"({"tags":{"region":["eu"],"host":[]}})",
    R"({"tags":{"region":["nowhere"]}})",
    R"({"tags":{"region":["eu"]},"levels":["error"]})",
    R"({"tags":{"host":["h-rare"]},"levels":["info","error"]})",
    R"({"tags":{"region":["ap"]},"messageSearch":"TIMEOUT"})",
    R"({"tags":{"region":["eu"]},"bucketIds":["p:api"],"timeRange":{"from":5000,"to":20000}})",
    R"({"tags":{"log_level":["warn","error"],"route":["cart"]}})",
    R"({"levels":["warn"]})",
};

TEST_F(TagStore, BothPlansGiveThePlainRowsAndCounts) {
  const std::optional<std::int64_t> cursors[] = {std::nullopt, 2'990, 1'200, 12, 1};
  const std::optional<std::int64_t> limits[] = {500, 7, std::nullopt, -1, 0};
  for (const char* json : kConfigs) {
    const auto config = config_of(json);
    for (const auto& before_id : cursors) {
      const Ids all = reference(config, before_id);
      for (const auto& limit : limits) {
        const models::GetLogsParams params{
            .project_id = "p", .filter_config = config, .limit = limit, .before_id = before_id};
        // No limit given means the interface's page size, a negative one means all logs. For host
        // h-rare below 1,200 the full list is {1002, 5}: a limit of 7 keeps both, 0 keeps none.
        const std::int64_t asked = limit.value_or(queries::logs::kInterfacePageSize);
        const std::size_t keep = asked < 0 ? all.size() : std::min(static_cast<std::size_t>(asked), all.size());
        const Ids expected(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep));
        const auto where = std::string(json) + " before " + (before_id ? std::to_string(*before_id) : "-") +
                           " limit " + (limit ? std::to_string(*limit) : "-");
        // Both plans are forced in turn, then the service reads the same params without a plan
        // given; the three must agree in rows and order.
        EXPECT_EQ(rows(queries::logs::get_filtered(params, TagPlan::collect)), expected) << where;
        EXPECT_EQ(rows(queries::logs::get_filtered(params, TagPlan::walk)), expected) << where;
        auto chosen =
            store.pool->run([&](db::Connection& c) { return services::logs::get_filtered(c, params); });
        ASSERT_TRUE(chosen.ok()) << where << ": " << chosen.error().text;
        Ids chosen_ids;
        for (const auto& e : *chosen)
          chosen_ids.push_back(*e.id);
        EXPECT_EQ(chosen_ids, expected) << where;
      }
    }
    // The count, first and carried, and the tag map's own count where it applies.
    const models::GetLogCountParams count_params{.project_id = "p", .filter_config = config};
    const auto expected = static_cast<std::int64_t>(reference(config, std::nullopt).size());
    for (int time = 0; time < 2; ++time) {
      auto counted = store.pool->run([&](db::Connection& c) { return count_cache::count(c, count_params); });
      ASSERT_TRUE(counted.ok()) << json << ": " << counted.error().text;
      EXPECT_EQ(*counted, expected) << json << " count " << time;
    }
    if (const auto links = queries::logs::count_tag_links_covered(count_params, {})) {
      EXPECT_EQ(rows(*links).front(), expected) << json << " links";
    }
  }
}

TEST_F(TagStore, OnlyOneTagKeyAloneIsCountedFromTheTagMap) {
  // One key is enough for the map because a log has one value for it, so links and logs are equal
  // in number even with two values asked for. A second key would need the logs found under both,
  // and levels, buckets and messages are columns of the log. Empty lists and an empty search count
  // as absent, so a host with no values leaves no tag to count by.
  const struct {
    const char* config;
    bool from_links;
  } cases[] = {
      {R"({"tags":{"region":["eu"]}})", true},
      {R"({"tags":{"region":["eu","us"]},"levels":[],"messageSearch":""})", true},
      {R"({"tags":{"region":["eu"],"host":[]}})", true},
      {R"({"tags":{"region":["eu"],"route":["login"]}})", false},
      {R"({"tags":{"region":["eu"]},"levels":["error"]})", false},
      {R"({"tags":{"region":["eu"]},"bucketIds":["p:api"]})", false},
      {R"({"tags":{"region":["eu"]},"messageSearch":"msg"})", false},
      {R"({"tags":{"host":[]}})", false},
      {R"({})", false},
  };
  for (const auto& c : cases) {
    const models::GetLogCountParams params{.project_id = "p", .filter_config = config_of(c.config)};
    EXPECT_EQ(queries::logs::count_tag_links_covered(params, {}).has_value(), c.from_links) << c.config;
  }
  // The same criteria pass above, but a range given next to them rules the tag map out.
  const models::GetLogCountParams ranged{.project_id = "p",
                                         .filter_config = config_of(R"({"tags":{"region":["eu"]}})")};
  EXPECT_FALSE(queries::logs::count_tag_links_covered(ranged, {.start = 1, .end = std::nullopt}).has_value());
}

// A walk reads the project's logs newest first by its index, no list of the tag's logs, no sort; the tag map's
// count reads the tag index alone.
TEST_F(TagStore, AWalkReadsNewestFirstAndTheLinkCountNoLog) {
  const char* const configs[] = {
      R"({"tags":{"region":["eu"]}})",
      R"({"tags":{"region":["eu","us"],"route":["login"]}})",
      R"({"tags":{"region":["eu"]},"bucketIds":["p:api","p:web"]})",
  };
  for (const char* json : configs) {
    for (const auto& before_id : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{1'500}}) {
      const models::GetLogsParams params{
          .project_id = "p", .filter_config = config_of(json), .limit = 500, .before_id = before_id};
      const auto plan = store.plan_of(queries::logs::get_filtered(params, TagPlan::walk));
      ASSERT_FALSE(plan.empty()) << json;
      EXPECT_TRUE(plan.front().starts_with("SEARCH logs USING INDEX idx_logs_project (project_id=?"))
          << json << ": " << plan.front();
      // LIST SUBQUERY is SQLite's step for a list gathered in advance, TEMP B-TREE the one for
      // sorting. Either would take in many logs before the first row comes out.
      for (const auto& step : plan) {
        EXPECT_EQ(step.find("LIST SUBQUERY"), std::string::npos) << json << ": " << step;
        EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos) << json << ": " << step;
      }
    }
  }
  const models::GetLogCountParams count{.project_id = "p", .filter_config = config_of(configs[0])};
  const auto links = queries::logs::count_tag_links_covered(count, {});
  ASSERT_TRUE(links.has_value());
  const auto plan = store.plan_of(*links);
  bool tag_index = false;
  for (const auto& step : plan) {
    // COVERING means that the index alone holds what is asked. No step may go to logs, whether
    // through the project index or by rowid, which a plan shows as INTEGER PRIMARY KEY.
    tag_index = tag_index || step.starts_with("SEARCH ltm USING COVERING INDEX idx_log_tag_map_tag");
    EXPECT_EQ(step.find("idx_logs_project"), std::string::npos) << step;
    EXPECT_EQ(step.find("INTEGER PRIMARY KEY"), std::string::npos) << step;
  }
  EXPECT_TRUE(tag_index) << plan.front();
}

TEST(TagPlanRule, WalksWhenThePageEndsWithinTheMostWalked) {
  // The rule estimates how many logs a walk reads until the page is full: limit times 2,000
  // divided by matched, the matches among the newest 2,000. Up to 40,000 it walks. A limit of 1000
  // with 49 matches gives about 40,816, just over; matched 0 gives no estimate and collects.
  const struct {
    std::int64_t limit;
    std::int64_t matched;
    TagPlan plan;
  } cases[] = {
      {500, 667, TagPlan::walk},     // a third of the newest logs
      {500, 25, TagPlan::walk},      // 500 * 2000 / 25 = 40,000 logs to read
      {500, 24, TagPlan::collect},   // a little more than that
      {500, 0, TagPlan::collect},    // none of the newest
      {1000, 49, TagPlan::collect},  // the default page needs twice the share
      {-1, 2000, TagPlan::collect},  // no limit: every matching log is read anyway
      {0, 2000, TagPlan::walk},      // nothing to read
  };
  for (const auto& c : cases)
    EXPECT_EQ(by_share(c.limit, c.matched), c.plan) << c.limit << " " << c.matched;
}

TEST_F(TagStore, ACommonTagWalksAndARareOneCollects) {
  // The rare cases in numbers: of the three h-rare logs only 1999 is among the newest 2,000, and
  // region eu with msg 299 leaves 2991, 2994 and 2997. Three matches would mean 500 * 2000 / 3,
  // some 333,000 logs to walk. The last case has no tag criterion, and collect is expected there
  // although errors are not that rare.
  const struct {
    const char* config;
    std::optional<std::int64_t> before_id;
    TagPlan plan;
  } cases[] = {
      {R"({"tags":{"region":["eu"]}})", std::nullopt, TagPlan::walk},
      {R"({"tags":{"region":["eu"]}})", 1'500, TagPlan::walk},
      {R"({"tags":{"host":["h-rare"]}})", std::nullopt, TagPlan::collect},
      {R"({"tags":{"region":["nowhere"]}})", std::nullopt, TagPlan::collect},
      // Common alone, rare with the other criterion: the window reads them all.
      {R"({"tags":{"region":["eu"]},"messageSearch":"msg 299"})", std::nullopt, TagPlan::collect},
      {R"({"levels":["error"]})", std::nullopt, TagPlan::collect},
  };
  for (const auto& c : cases) {
    const models::GetLogsParams params{
        .project_id = "p", .filter_config = config_of(c.config), .limit = 500, .before_id = c.before_id};
    auto plan = store.pool->run([&](db::Connection& conn) { return choose(conn, params); });
    ASSERT_TRUE(plan.ok()) << plan.error().text;
    EXPECT_EQ(*plan, c.plan) << c.config;
  }
}

}  // namespace
}  // namespace brevane::services::tag_plan
