/*
 * Checks how projects and buckets are listed: which rows a filter picks, their order, their JSON
 * form and how a database error comes back. Rows are written by plain SQL with fixed creation
 * times, then read through the services on a pool connection. Most comparisons use ids alone, and
 * one record or list per test is compared as full JSON.
 */
#include <gtest/gtest.h>

#include "services/buckets.hpp"
#include "services/projects.hpp"
#include "support/store.hpp"

namespace brevane::services {
namespace {

using testing::TestStore;

// Keeps the order of the records, so comparing the result checks sorting as well as selection.
std::vector<std::string> ids(const auto& records) {
  std::vector<std::string> out;
  for (const auto& r : records)
    out.push_back(r.id);
  return out;
}

TEST(CatalogLists, ProjectsOldestFirstByWorkspace) {
  TestStore store;
  // Creation order differs from both insertion order and id order, so only sorting by created_at
  // gives early, mid, late.
  store.exec(
      "INSERT INTO workspaces (id, name) VALUES ('w', 'W'), ('empty', 'E');"
      "INSERT INTO projects (id, workspace_id, name, created_at) VALUES "
      "('late', 'default', 'Late', '2024-01-03 00:00:00'), ('early', 'w', 'Early', '2024-01-01 00:00:00'),"
      "('mid', 'default', 'Mid', '2024-01-02 00:00:00');");
  struct Case {
    std::optional<std::string> workspace;
    std::vector<std::string> ids;
  };
  // No workspace means no filter. A workspace without projects and one that does not exist both
  // give an empty list, not an error.
  const Case cases[] = {
      {std::nullopt, {"early", "mid", "late"}},
      {"default", {"mid", "late"}},
      {"w", {"early"}},
      {"empty", {}},
      {"nowhere", {}},
  };
  for (const auto& c : cases) {
    auto list = store.pool->run([&](db::Connection& conn) { return projects::list(conn, c.workspace); });
    ASSERT_TRUE(list.ok()) << list.error().text;
    EXPECT_EQ(ids(*list), c.ids) << c.workspace.value_or("-");
  }
  auto all = store.pool->run([&](db::Connection& conn) { return projects::list(conn); });
  ASSERT_TRUE(all.ok());
  // The text is compared exactly, so renaming or reordering a JSON field fails here even if the
  // values are right.
  EXPECT_EQ(models::to_json(all->front()),
            R"({"id":"early","workspaceId":"w","name":"Early","createdAt":"2024-01-01 00:00:00"})");
}

TEST(CatalogLists, BucketsOfOneProjectOldestFirst) {
  TestStore store;
  // p:api and q:api share name and time, so only the project tells them apart; p:web is inserted
  // before the older p:api to make sorting visible.
  store.exec(
      "INSERT INTO projects (id, name) VALUES ('p', 'p'), ('q', 'q'), ('bare', 'bare');"
      "INSERT INTO buckets (id, project_id, name, created_at) VALUES "
      "('p:web', 'p', 'web', '2024-01-02 00:00:00'), ('p:api', 'p', 'api', '2024-01-01 00:00:00'),"
      "('q:api', 'q', 'api', '2024-01-01 00:00:00');");
  struct Case {
    std::string project;
    std::vector<std::string> ids;
  };
  const Case cases[] = {{"p", {"p:api", "p:web"}}, {"q", {"q:api"}}, {"bare", {}}, {"nobody", {}}};
  for (const auto& c : cases) {
    auto list = store.pool->run(
        [&](db::Connection& conn) { return buckets::list(conn, models::ProjectId{c.project}); });
    ASSERT_TRUE(list.ok()) << list.error().text;
    EXPECT_EQ(ids(*list), c.ids) << c.project;
  }
  auto list =
      store.pool->run([&](db::Connection& conn) { return buckets::list(conn, models::ProjectId{"q"}); });
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(models::to_json(*list),
            R"([{"id":"q:api","projectId":"q","name":"api","createdAt":"2024-01-01 00:00:00"}])");
}

TEST(CatalogLists, DatabaseErrorsComeBackUnchanged) {
  TestStore store;
  // With the table gone the query fails in SQLite itself, with its general error code 1. The
  // service must pass that text on without adding to it or answering with an empty list.
  store.exec("DROP TABLE buckets");
  auto list =
      store.pool->run([&](db::Connection& conn) { return buckets::list(conn, models::ProjectId{"p"}); });
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().text, "error returned from database: (code: 1) no such table: buckets");
}

}  // namespace
}  // namespace brevane::services
