/*
 * Runs the catalog queries and row mappers against a fresh SQLite store. Mappers are fed through
 * map_literal, which selects literal values in place of table rows, so odd values can be tried
 * without the schema getting in the way. Mapped records are compared as JSON, which covers all the
 * written fields at once. The last test fills the tables and follows what the table-wide deletes
 * remove and what they leave.
 */
#include <gtest/gtest.h>

#include "queries/filters.hpp"
#include "queries/logs.hpp"
#include "queries/tags.hpp"
#include "queries/workspaces.hpp"
#include "support/store.hpp"

namespace brevane::queries {
namespace {

using testing::TestStore;

// The values must stand in the order in which the mapper reads its columns. T has to be named by
// the caller, since it cannot be deduced from the arguments.
template <class T, class Map>
Result<T> map_literal(TestStore& store, const std::string& values, Map map) {
  // The return type is spelled out because the lambda returns both errors and mapped values, which
  // are of different types.
  return store.pool->run([&](db::Connection& c) -> Result<T> {
    BREVANE_TRY_ASSIGN(auto cursor, c.query("SELECT " + values));
    BREVANE_TRY_ASSIGN(const bool more, cursor.next());
    if (!more) return make_error(ErrorKind::internal, "no row");
    // The row is mapped here, while the cursor it came from is still open.
    return map(cursor.row());
  });
}

TEST(CatalogRows, DefaultWorkspaceId) {
  struct Case {
    std::string setup;
    std::string id;
  };
  // A workspace flagged with 1 wins, as `w` does once the seeded one is cleared. With no flag set,
  // or no workspace left at all, the answer is still `default`, so callers get an id and not an
  // error.
  const Case cases[] = {
      {"", "default"},
      {"UPDATE workspaces SET is_default = 0", "default"},
      {"UPDATE workspaces SET is_default = 0; INSERT INTO workspaces (id, name, is_default) VALUES ('w', 'W', "
       "1)",
       "w"},
      {"DELETE FROM workspaces", "default"},
      {"UPDATE workspaces SET is_default = 2", "default"},
  };
  for (const auto& c : cases) {
    // Each case gets its own store, because the setups change or delete the seeded workspace and
    // would spill into the next case.
    TestStore store;
    if (!c.setup.empty()) store.exec(c.setup);
    auto id = store.pool->run([](db::Connection& conn) { return workspaces::get_default_id(conn); });
    ASSERT_TRUE(id.ok()) << id.error().text;
    EXPECT_EQ(*id, c.id) << c.setup;
  }
}

TEST(CatalogRows, WorkspaceRowMapping) {
  TestStore store;
  struct Case {
    std::string values;
    std::string json;
  };
  // A flag of 2 maps to false, so the mapper does not treat any nonzero number as true. Negative
  // positions are kept.
  const Case cases[] = {
      {"'default', 'Unsorted', 'inbox', 0, 1, '2024-01-01 00:00:00'",
       R"({"id":"default","name":"Unsorted","icon":"inbox","position":0,"isDefault":true,"createdAt":"2024-01-01 00:00:00"})"},
      {"'w', 'W', NULL, 3, 0, 't'",
       R"({"id":"w","name":"W","icon":null,"position":3,"isDefault":false,"createdAt":"t"})"},
      {"'w', 'W', NULL, -1, 2, 't'",
       R"({"id":"w","name":"W","icon":null,"position":-1,"isDefault":false,"createdAt":"t"})"},
  };
  for (const auto& c : cases) {
    auto w = map_literal<models::Workspace>(store, c.values, workspaces::workspace_from_row);
    ASSERT_TRUE(w.ok()) << w.error().text;
    EXPECT_EQ(models::to_json(*w), c.json);
  }
  // 2147483648 is one more than the largest 32-bit integer. The mapper must report it instead of
  // wrapping to a negative position, and the error counts columns from 0, so column 3 is the
  // position.
  auto big = map_literal<models::Workspace>(store, "'w', 'W', NULL, 2147483648, 0, 't'",
                                            workspaces::workspace_from_row);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error().text,
            "error occurred while decoding column 3: integer 2147483648 out of range for a 32-bit integer");
}

TEST(CatalogRows, FilterRowMapping) {
  TestStore store;
  struct Case {
    std::string values;
    std::string json;
  };
  // A config that does not parse becomes null and the row still maps, so one damaged filter does
  // not make the others unreadable. Any valid JSON is passed on, even an array, and object keys
  // come out sorted.
  const Case cases[] = {
      {R"('f', 'p', NULL, 'filter', 'All Logs', '{"tags":{"b":[],"a":["x"]},"levels":null}', 0)",
       R"({"id":"f","projectId":"p","parentId":null,"type":"filter","name":"All Logs",)"
       R"("filterConfig":{"levels":null,"tags":{"a":["x"],"b":[]}},"position":0})"},
      {"'f', 'p', 'folder-1', 'filter', 'F', 'not json', 2",
       R"({"id":"f","projectId":"p","parentId":"folder-1","type":"filter","name":"F","filterConfig":null,"position":2})"},
      {"'d', 'p', NULL, 'folder', 'D', NULL, 1",
       R"({"id":"d","projectId":"p","parentId":null,"type":"folder","name":"D","filterConfig":null,"position":1})"},
      {"'f', 'p', NULL, 'filter', 'F', '[1,\"a\"]', 0",
       R"({"id":"f","projectId":"p","parentId":null,"type":"filter","name":"F","filterConfig":[1,"a"],"position":0})"},
  };
  for (const auto& c : cases) {
    auto f = map_literal<models::Filter>(store, c.values, filters::filter_from_row);
    ASSERT_TRUE(f.ok()) << f.error().text;
    EXPECT_EQ(models::to_json(*f), c.json);
  }
}

TEST(CatalogRows, TableWideDeletes) {
  TestStore store;
  auto count = [&](const char* table) { return store.scalar(std::string("SELECT count(*) FROM ") + table); };
  // Deleting from an empty table succeeds and reports 0 rows.
  auto logs = store.pool->run([](db::Connection& c) { return logs::delete_all(c); });
  ASSERT_TRUE(logs.ok());
  EXPECT_EQ(logs->rows_affected, 0);

  // Projects and buckets go in before the logs that refer to them. The last statement joins
  // without a condition, so 2 logs and 2 tags give 4 map rows.
  store.exec(
      "INSERT INTO projects (id, name) VALUES ('p', 'p');"
      "INSERT INTO buckets (id, project_id, name) VALUES ('p:a', 'p', 'a');"
      "INSERT INTO logs (project_id, bucket_id, level, message, timestamp) VALUES ('p', 'p:a', 'info', 'm', 1),"
      "('p', 'p:a', 'info', 'n', 2);"
      "INSERT INTO tags (project_id, key, value) VALUES ('p', 'log_level', 'info'), ('p', 'k', 'v');"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT logs.id, tags.id FROM logs, tags;");
  logs = store.pool->run([](db::Connection& c) { return logs::delete_all(c); });
  ASSERT_TRUE(logs.ok());
  // The result counts the 2 logs and not the 4 map rows that vanish with them.
  EXPECT_EQ(logs->rows_affected, 2);
  EXPECT_EQ(count("log_tag_map"), "0");
  EXPECT_EQ(count("tags"), "2");  // tag rows outlive their logs

  // The two tags are still there, so one new log gives 2 map rows. Deleting the tags then clears
  // the map again but must leave the log.
  store.exec(
      "INSERT INTO logs (project_id, bucket_id, level, message, timestamp) VALUES ('p', 'p:a', 'info', 'm', 1);"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT logs.id, tags.id FROM logs, tags;");
  auto tags = store.pool->run([](db::Connection& c) { return tags::delete_all(c); });
  ASSERT_TRUE(tags.ok());
  EXPECT_EQ(tags->rows_affected, 2);
  EXPECT_EQ(count("log_tag_map"), "0");
  EXPECT_EQ(count("logs"), "1");
}

}  // namespace
}  // namespace brevane::queries
