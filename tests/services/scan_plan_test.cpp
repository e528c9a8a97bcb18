/*
 * Checks when a message search reads the whole log table instead of the project's index, and that
 * both reads give the same logs. One fixture of 5,500 logs, shared out unevenly among three
 * projects, serves both tests. The first asks choose for its decision on many criteria and
 * by_share for the limit of the rule. The second looks at SQLite's query plan for each read, then
 * compares their rows, and those of services::logs::get_filtered, over many cursors and limits.
 */
#include "services/scan_plan.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "queries/logs.hpp"
#include "services/logs.hpp"
#include "support/store.hpp"

namespace brevane::services::scan_plan {
namespace {

using queries::logs::ProjectRead;
using queries::logs::TagPlan;
using testing::TestStore;
using Ids = std::vector<std::int64_t>;

// 4,000 logs, of which project p holds nine in ten and q every tenth, then project r's 1,500, the newest:
// p holds 65 % of the table, r 27 % but three quarters of the newest 2,000. "timeout" in every sixth
// message, "rare" in three of p's logs and one of r's.
struct ScanStore : ::testing::Test {
  TestStore store;

  void SetUp() override {
    // The table is empty before, so each log's id is its i and the tests can name logs by it:
    // 3,600 for p, 400 for q, 1,500 for r. Timeout is stored with a capital T and searched as
    // TIMEOUT. ANALYZE comes last, so that SQLite's planner has statistics of the full table.
    store.exec(
        "INSERT INTO projects (id, name) VALUES ('p', 'p'), ('q', 'q'), ('r', 'r');"
        "INSERT INTO buckets (id, project_id, name) VALUES ('p:api', 'p', 'api'), ('q:api', 'q', 'api'), "
        "('r:api', 'r', 'api');"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5500), "
        "o AS (SELECT i, CASE WHEN i > 4000 THEN 'r' WHEN i % 10 = 0 THEN 'q' ELSE 'p' END AS p FROM n) "
        "INSERT INTO logs (project_id, bucket_id, level, message, timestamp) "
        "SELECT p, p || ':api', CASE WHEN i % 20 = 3 THEN 'error' ELSE 'info' END, "
        "'msg ' || i || CASE WHEN i % 6 = 0 THEN ' Timeout' ELSE '' END || "
        "CASE WHEN i IN (5, 1501, 2991, 5000) THEN ' rare' ELSE '' END, 1000 + i FROM o;"
        "ANALYZE;");
  }

  // Runs the built statement with its binds and keeps column 0, the id. A failed read is recorded
  // and gives no ids.
  Ids rows(const db::SqlBuilder& sql) const {
    auto read = store.pool->run([&](db::Connection& c) {
      return c.fetch_all<std::int64_t>(sql.sql(), sql.binds(), [](const db::Row& row) { return row.i64(0); });
    });
    EXPECT_TRUE(read.ok()) << read.error().text;
    return read.ok() ? *read : Ids{};
  }

  ProjectRead chosen(const models::GetLogsParams& params) const {
    auto read = store.pool->run([&](db::Connection& conn) { return choose(conn, params); });
    EXPECT_TRUE(read.ok()) << read.error().text;
    return read.ok() ? *read : ProjectRead::index;
  }
};

models::GetLogsParams params_of(const char* project, const char* json,
                                std::optional<std::int64_t> before_id = std::nullopt,
                                std::optional<std::int64_t> limit = 500) {
  auto config = models::read_filter_config(nlohmann::json::parse(json));
  EXPECT_TRUE(config.ok()) << json;
  return {.project_id = project,
          .filter_config = config.ok() ? std::optional(*config) : std::nullopt,
          .limit = limit,
          .before_id = before_id};
}

TEST_F(ScanStore, ASearchAloneScansTheTableWhereTheProjectHoldsMostOfIt) {
  // The newest logs alone would mislead: of the newest 2,000, p has 450 and r 1,500, yet p must
  // scan and r must not. With 4,001 as cursor ids 1 to 4,000 remain, nine in ten of them p's. A
  // tag key with an empty list is no criterion, so it doesn't rule the scan out.
  const struct {
    const char* project;
    const char* config;
    std::optional<std::int64_t> before_id;
    ProjectRead read;
  } cases[] = {
      {"p", R"({"messageSearch":"rare"})", std::nullopt, ProjectRead::scan},
      {"p", R"({"messageSearch":"rare"})", 1'200, ProjectRead::scan},
      {"p", R"({"messageSearch":"rare","tags":{"region":[]}})", std::nullopt, ProjectRead::scan},
      // A project of a tenth of the table reads its own logs; so does one that holds the newest logs
      // but little of the table.
      {"q", R"({"messageSearch":"rare"})", std::nullopt, ProjectRead::index},
      {"r", R"({"messageSearch":"rare"})", std::nullopt, ProjectRead::index},
      {"r", R"({"messageSearch":"rare"})", 5'500, ProjectRead::index},
      // Below its logs, only p's and q's are left.
      {"p", R"({"messageSearch":"rare"})", 4'001, ProjectRead::scan},
      // Other criteria, or no search: as before.
      {"p", R"({})", std::nullopt, ProjectRead::index},
      {"p", R"({"messageSearch":""})", std::nullopt, ProjectRead::index},
      {"p", R"({"messageSearch":"rare","levels":["error"]})", std::nullopt, ProjectRead::index},
      {"p", R"({"messageSearch":"rare","tags":{"log_level":["error"]}})", std::nullopt, ProjectRead::index},
      {"p", R"({"messageSearch":"rare","bucketIds":["p:api"]})", std::nullopt, ProjectRead::index},
      {"p", R"({"messageSearch":"rare","timeRange":{"from":1000,"to":5000}})", std::nullopt,
       ProjectRead::index},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chosen(params_of(c.project, c.config, c.before_id)), c.read) << c.project << " " << c.config;

  // Six tenths is enough: 1,200 of 2,000 scans, 1,199 does not. With no logs there is no share to
  // go by, and the index is read.
  const struct {
    std::int64_t newest, project;
    ProjectRead read;
  } shares[] = {{2000, 1200, ProjectRead::scan},
                {2000, 1199, ProjectRead::index},
                {10, 6, ProjectRead::scan},
                {0, 0, ProjectRead::index}};
  for (const auto& s : shares)
    EXPECT_EQ(by_share(s.newest, s.project), s.read) << s.project;
}

TEST_F(ScanStore, AScanReadsTheTableNewestFirstAndGivesTheIndexRows) {
  const auto search = params_of("p", R"({"messageSearch":"rare"})");
  // A single step in the plan means that SQLite adds no sort: the order comes from walking the
  // table by rowid.
  const auto scan = store.plan_of(queries::logs::get_filtered(search, TagPlan::collect, ProjectRead::scan));
  ASSERT_EQ(scan.size(), 1u);
  EXPECT_EQ(scan.front(), "SCAN logs");
  const auto index = store.plan_of(queries::logs::get_filtered(search, TagPlan::collect, ProjectRead::index));
  ASSERT_EQ(index.size(), 1u);
  EXPECT_NE(index.front().find("idx_logs_project"), std::string::npos) << index.front();

  // The cursors lie on and beside the rare logs: 2,991 leaves that log out, 1,502 and 6 just keep
  // 1501 and 5.
  const std::optional<std::int64_t> cursors[] = {std::nullopt, 5'000, 2'991, 1'502, 6};
  // A limit of 2 cuts p's three rare logs short; no value means the default page size, -1 no limit
  // and 0 no rows.
  const std::optional<std::int64_t> limits[] = {500, 2, std::nullopt, -1, 0};
  for (const char* project : {"p", "q", "r"}) {
    for (const char* json : {R"({"messageSearch":"rare"})", R"({"messageSearch":"TIMEOUT"})"}) {
      for (const auto& before_id : cursors) {
        for (const auto& limit : limits) {
          const auto params = params_of(project, json, before_id, limit);
          const auto where = std::string(project) + " " + json + " before " +
                             (before_id ? std::to_string(*before_id) : "-") + " limit " +
                             (limit ? std::to_string(*limit) : "-");
          const Ids expected = rows(queries::logs::get_filtered(params, TagPlan::collect, ProjectRead::index));
          EXPECT_EQ(rows(queries::logs::get_filtered(params, TagPlan::collect, ProjectRead::scan)), expected)
              << where;
          // The service is not told which read to use, so its rows must be the same whichever it
          // takes.
          auto served =
              store.pool->run([&](db::Connection& c) { return services::logs::get_filtered(c, params); });
          ASSERT_TRUE(served.ok()) << where << ": " << served.error().text;
          Ids served_ids;
          for (const auto& e : *served)
            served_ids.push_back(*e.id);
          EXPECT_EQ(served_ids, expected) << where;
        }
      }
    }
  }
  // The rows themselves: the three rare ones of p, newest first.
  EXPECT_EQ(rows(queries::logs::get_filtered(search, TagPlan::collect, ProjectRead::scan)),
            (Ids{2991, 1501, 5}));
}

}  // namespace
}  // namespace brevane::services::scan_plan
