/*
 * Puts a handful of logs with known ids into a new store and compares what query_filtered and
 * query_tail give back: the ids, their order and has_more. add_log writes through the store's
 * pool, and the tests read through the same pool. The expected ids hold only while the inserts
 * keep their order, as the first log stored gets id 1, the next id 2. Two more tests cover the
 * page size and a row that can't be decoded.
 */
#include "services/logs.hpp"

#include <gtest/gtest.h>

#include "support/store.hpp"

namespace brevane::services::logs {
namespace {

using testing::TestStore;
using Ids = std::vector<std::int64_t>;

// Stores one log with its tag rows (log_level included), as ingestion does.
void add_log(TestStore& store, const std::string& project, const std::string& bucket, const std::string& level,
             const std::string& message, std::int64_t ts, const models::StringMap& tags = {}) {
  auto done = store.pool->run([&](db::Connection& c) -> Status {
    // The id joins project and bucket name, so p's api and q's api are two buckets.
    // PageSizeDefaultsAndCap writes 'r:a' by hand and relies on this form.
    const std::string bucket_id = project + ":" + bucket;
    BREVANE_TRY(c.execute("INSERT OR IGNORE INTO projects (id, name) VALUES (?, ?)",
                          std::vector<db::Value>{project, project}));
    BREVANE_TRY(c.execute("INSERT OR IGNORE INTO buckets (id, project_id, name) VALUES (?, ?, ?)",
                          std::vector<db::Value>{bucket_id, project, bucket}));
    BREVANE_TRY_ASSIGN(auto log,
                       c.execute("INSERT INTO logs (project_id, bucket_id, level, message, timestamp) "
                                 "VALUES (?, ?, ?, ?, ?)",
                                 std::vector<db::Value>{project, bucket_id, level, message, ts}));
    auto all = tags;
    all.emplace("log_level", level);
    for (const auto& [key, value] : all) {
      BREVANE_TRY(c.execute("INSERT OR IGNORE INTO tags (project_id, key, value) VALUES (?, ?, ?)",
                            std::vector<db::Value>{project, key, value}));
      // The tag's id is looked up by its three values, because an insert that was ignored gives no
      // new rowid. The log's own rowid was kept in log before the tag inserts.
      BREVANE_TRY(
          c.execute("INSERT INTO log_tag_map (log_id, tag_id) SELECT ?, id FROM tags "
                    "WHERE project_id = ? AND key = ? AND value = ?",
                    std::vector<db::Value>{log.last_insert_rowid, project, key, value}));
    }
    return {};
  });
  ASSERT_TRUE(done.ok()) << done.error().text;
}

// Keeps the page's order, so comparing the result checks the sorting too. Each entry must carry an
// id.
Ids ids_of(const LogPage& page) {
  Ids out;
  for (const auto& e : page.logs)
    out.push_back(*e.id);
  return out;
}

// Five logs: four of project p in buckets api and web, one of project q.
struct FiveLogs : ::testing::Test {
  TestStore store;
  void SetUp() override {
    // Ids 1 to 5 in this order. Log 3 has no region, and logs 1 and 5 spell the same word in
    // different case for the search.
    add_log(store, "p", "api", "info", "Started server", 1000, {{"region", "eu"}});
    add_log(store, "p", "web", "error", "Disk 50% full", 2000, {{"region", "us"}});
    add_log(store, "p", "api", "warn", "user_login ok", 3000);
    add_log(store, "q", "api", "error", "remote failure", 4000, {{"region", "eu"}});
    add_log(store, "p", "web", "error", "STARTED worker", 5000, {{"region", "eu"}});
  }
  LogPage filtered(const models::LogsQuery& q) {
    auto page = store.pool->run([&](db::Connection& c) { return query_filtered(c, q); });
    EXPECT_TRUE(page.ok()) << page.error().text;
    return page.ok() ? *page : LogPage{};
  }
};

TEST_F(FiveLogs, FilteredMatching) {
  using Tags = models::StringListMap;
  struct Case {
    models::LogsQuery q;
    Ids ids;
    bool has_more;
  };
  // Ids are newest first. Comma lists are trimmed and their blanks dropped; a list with nothing
  // left filters nothing. since and until include their own value (2000 to 3000 gives 3 and 2),
  // before_id does not (3 gives 2 and 1). Values of one tag key are alternatives while different
  // keys must all match: eu gives 5 and 1, eu with error leaves 5. A limit of 0 or below returns
  // no log, yet has_more still tells whether one matches.
  const Case cases[] = {
      {{.project_id = "p"}, {5, 3, 2, 1}, false},
      {{.project_id = "p", .level = "error"}, {5, 2}, false},
      {{.project_id = "p", .level = " error , ,warn "}, {5, 3, 2}, false},
      {{.project_id = "p", .level = ", ,"}, {5, 3, 2, 1}, false},
      {{.project_id = "p", .bucket = "api"}, {3, 1}, false},
      {{.project_id = "p", .bucket = "api, web"}, {5, 3, 2, 1}, false},
      {{.project_id = "p", .bucket = ",,"}, {5, 3, 2, 1}, false},
      {{.project_id = "p", .search = "started"}, {5, 1}, false},
      {{.project_id = "p", .search = "50%"}, {2}, false},
      {{.project_id = "p", .search = "d%full"}, {2}, false},  // % stays a wildcard
      {{.project_id = "p", .search = "r_l"}, {3}, false},     // and so does _
      {{.project_id = "p", .search = ""}, {5, 3, 2, 1}, false},
      {{.project_id = "p", .since = 2000, .until = 3000}, {3, 2}, false},
      {{.project_id = "p", .since = 4000, .until = 1000}, {}, false},
      {{.project_id = "p", .before_id = 3}, {2, 1}, false},
      {{.project_id = "p", .tags = Tags{{"region", {"eu"}}}}, {5, 1}, false},
      {{.project_id = "p", .tags = Tags{{"region", {"eu", "us"}}}}, {5, 2, 1}, false},
      {{.project_id = "p", .tags = Tags{{"region", {"eu"}}, {"log_level", {"error"}}}}, {5}, false},
      {{.project_id = "p", .tags = Tags{{"region", {}}}}, {5, 3, 2, 1}, false},
      {{.project_id = "p", .limit = 2}, {5, 3}, true},
      {{.project_id = "p", .limit = 4}, {5, 3, 2, 1}, false},
      {{.project_id = "p", .limit = 0}, {}, true},
      {{.project_id = "p", .limit = -1}, {}, true},
      {{.project_id = "p", .level = "fatal", .limit = 0}, {}, false},
      {{.project_id = "nobody"}, {}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto page = filtered(cases[i].q);
    EXPECT_EQ(ids_of(page), cases[i].ids) << "case " << i;
    EXPECT_EQ(page.has_more, cases[i].has_more) << "case " << i;
  }
}

TEST_F(FiveLogs, PagesBackwardsWithBeforeId) {
  std::vector<Ids> pages;
  models::LogsQuery q{.project_id = "p", .limit = 2};
  for (;;) {
    const auto page = filtered(q);
    pages.push_back(ids_of(page));
    if (!page.has_more) break;
    // The last log of a page is its oldest, and before_id excludes it: after {5, 3} come ids below
    // 3. back() needs a log on the page, which holds here as the limit isn't 0.
    q.before_id = page.logs.back().id;
  }
  EXPECT_EQ(pages, (std::vector<Ids>{{5, 3}, {2, 1}}));
}

TEST_F(FiveLogs, EntriesCarryNamesNotBucketIds) {
  const auto page = filtered({.project_id = "p", .limit = 1});
  ASSERT_EQ(page.logs.size(), 1u);
  EXPECT_EQ(page.logs[0].bucket, "web");
  EXPECT_EQ(page.logs[0].project_id, "p");
  EXPECT_EQ(page.logs[0].timestamp, 5000);
}

TEST_F(FiveLogs, TailAcrossProjects) {
  struct Case {
    std::int64_t limit;
    std::optional<std::string> level;
    Ids ids;
    bool has_more;
  };
  // Without a project, q's log 4 takes its place between 5 and 3. Level lists and limits of 0 or
  // below follow the same rules as in query_filtered.
  const Case cases[] = {
      {20, std::nullopt, {5, 4, 3, 2, 1}, false},
      {20, "error", {5, 4, 2}, false},
      {20, " warn ,info", {3, 1}, false},
      {2, std::nullopt, {5, 4}, true},
      {0, std::nullopt, {}, true},
      {-7, std::nullopt, {}, true},
      {3, "fatal", {}, false},
  };
  for (const auto& c : cases) {
    auto page = store.pool->run([&](db::Connection& conn) { return query_tail(conn, c.limit, c.level); });
    ASSERT_TRUE(page.ok()) << page.error().text;
    EXPECT_EQ(ids_of(*page), c.ids) << c.limit << " " << c.level.value_or("-");
    EXPECT_EQ(page->has_more, c.has_more) << c.limit;
  }
}

TEST(LogService, PageSizeDefaultsAndCap) {
  TestStore store;
  // Creates project r and bucket r:a for the insert below, and is itself log 1 with timestamp 0.
  add_log(store, "r", "a", "info", "seed", 0);
  // Adds logs 2 to 201 with i as timestamp, which makes 201 in all. since = 2 then drops just the
  // seed and leaves exactly 200, the case that tells a full last page from one with more behind
  // it.
  store.exec(
      "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 201) "
      "INSERT INTO logs (project_id, bucket_id, level, message, timestamp) SELECT 'r', 'r:a', 'info', 'm', i "
      "FROM n");
  struct Case {
    models::LogsQuery q;
    std::size_t count;
    bool has_more;
  };
  // No limit means 50 logs, and a limit above 200 is cut to 200.
  const Case cases[] = {
      {{.project_id = "r"}, 50, true},
      {{.project_id = "r", .limit = 500}, 200, true},
      {{.project_id = "r", .limit = 200}, 200, true},               // 201 match
      {{.project_id = "r", .limit = 200, .since = 2}, 200, false},  // exactly 200 match
      {{.project_id = "r", .limit = 201}, 200, true},
  };
  for (const auto& c : cases) {
    auto page = store.pool->run([&](db::Connection& conn) { return query_filtered(conn, c.q); });
    ASSERT_TRUE(page.ok()) << page.error().text;
    EXPECT_EQ(page->logs.size(), c.count) << c.q.limit.value_or(-1);
    EXPECT_EQ(page->has_more, c.has_more) << c.q.limit.value_or(-1);
  }
}

TEST(LogService, DamagedRowFailsTheWholeQuery) {
  TestStore store;
  add_log(store, "p", "a", "info", "fine", 1);
  // SQLite keeps text it can't convert even in an integer column, so this row is stored and fails
  // only when it is read as a number.
  store.exec(
      "INSERT INTO logs (project_id, bucket_id, level, message, timestamp) VALUES ('p', 'p:a', 'info', 'x', "
      "'soon')");
  auto page = store.pool->run([&](db::Connection& c) { return query_filtered(c, {.project_id = "p"}); });
  // Log 1 could be decoded, but no partial page is returned.
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(page.error().kind, ErrorKind::decode);
  EXPECT_EQ(page.error().text,
            "error occurred while decoding column 7: mismatched types; expected INTEGER, found TEXT");
}

}  // namespace
}  // namespace brevane::services::logs
