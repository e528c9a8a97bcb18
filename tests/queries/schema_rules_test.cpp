/*
 * Checks, on a real SQLite store, what the database set-up and its schema promise. One test
 * changes a store, opens it again through init_database_in and compares rows and the number of
 * schema objects. The others delete or insert rows by plain SQL and read back what the foreign
 * keys and CHECK rules did. SQL folds results into one string, so a whole table or six counts fit
 * in a single expectation.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "queries/init.hpp"
#include "support/store.hpp"

namespace brevane::queries::init {
namespace {

using testing::TestStore;

// Runs the set-up again on the same folder, as the next start of the program does.
void restart(const TestStore& store) {
  // The second pool lives only until this function returns, so later reads go through store.pool,
  // which stays open throughout. A failed ASSERT ends this helper, not the calling test.
  std::ostringstream out;
  auto pool = init_database_in(store.dir.path(), out);
  ASSERT_TRUE(pool.ok()) << pool.error().text;
}

Status run(const TestStore& store, const std::string& sql) {
  return store.pool->run([&](db::Connection& c) -> Status {
    // A failed execute returns from the lambda here, so the caller gets the database error itself;
    // on success the statement's result is dropped.
    BREVANE_TRY(c.execute(sql));
    return {};
  });
}

// Seeding may fill in only what is missing: an edited default workspace and theme survive, deleted
// ones come back with their first values, and an added workspace is left alone.
TEST(SchemaRules, NextStartKeepsAndReseeds) {
  struct Case {
    std::string change;
    std::string workspaces;  // every workspace row after the restart
    std::string theme;
  };
  const Case cases[] = {
      {"UPDATE workspaces SET name = 'Mine', icon = NULL WHERE id = 'default';"
       "UPDATE app_preferences SET value = 'dark' WHERE key = 'theme'",
       "default|Mine||0|1", "dark"},
      {"DELETE FROM workspaces WHERE id = 'default'; DELETE FROM app_preferences", "default|Unsorted|inbox|0|1",
       "auto"},
      {"INSERT INTO workspaces (id, name, position) VALUES ('w', 'W', 4)",
       "default|Unsorted|inbox|0|1;w|W||4|0", "auto"},
  };
  for (const auto& c : cases) {
    TestStore store;
    // Taken before the change, so a restart that adds or drops a table, index or trigger shows as
    // a different count.
    const auto objects = store.scalar("SELECT count(*) FROM sqlite_master");
    store.exec(c.change);
    restart(store);
    // Without coalesce a NULL icon would turn the whole row's text into NULL, which group_concat
    // skips. In the first case the cleared icon reads as the gap in default|Mine||0|1.
    EXPECT_EQ(
        store.scalar("SELECT group_concat(id || '|' || name || '|' || coalesce(icon, '') || '|' || position || "
                     "'|' || is_default, ';') FROM (SELECT * FROM workspaces ORDER BY id)"),
        c.workspaces)
        << c.change;
    EXPECT_EQ(store.scalar("SELECT value FROM app_preferences WHERE key = 'theme'"), c.theme) << c.change;
    EXPECT_EQ(store.scalar("SELECT count(*) FROM sqlite_master"), objects) << "no object added or lost";
  }
}

// One project with a bucket, a folder holding a filter, a log with two tag pairs.
void seed_project(const TestStore& store, const std::string& workspace) {
  // Parents go in before children because foreign keys are enforced. The last statement pairs logs
  // and tags of the same project: p has one log and two tags, other has one of each, which gives 2
  // + 1 = 3 links.
  store.exec(
      "INSERT INTO workspaces (id, name) VALUES ('" + workspace +
      "', 'W');"
      "INSERT INTO projects (id, workspace_id, name) VALUES ('p', '" +
      workspace +
      "', 'p');"
      "INSERT INTO projects (id, name) VALUES ('other', 'other');"
      "INSERT INTO buckets (id, project_id, name) VALUES ('p:a', 'p', 'a'), ('other:a', 'other', 'a');"
      "INSERT INTO filters (id, project_id, type, name) VALUES ('folder-1', 'p', 'folder', 'D');"
      "INSERT INTO filters (id, project_id, parent_id, type, name) VALUES ('filter-1', 'p', 'folder-1', "
      "'filter', 'F');"
      "INSERT INTO logs (project_id, bucket_id, level, message, timestamp) VALUES ('p', 'p:a', 'info', 'm', 1),"
      "('other', 'other:a', 'info', 'o', 2);"
      "INSERT INTO tags (project_id, key, value) VALUES ('p', 'log_level', 'info'), ('p', 'k', 'v'),"
      "('other', 'log_level', 'info');"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT logs.id, tags.id FROM logs JOIN tags USING "
      "(project_id);");
}

TEST(SchemaRules, Cascades) {
  const std::string counts =
      "SELECT (SELECT count(*) FROM projects) || ' ' || (SELECT count(*) FROM buckets) || ' ' || "
      "(SELECT count(*) FROM filters) || ' ' || (SELECT count(*) FROM logs) || ' ' || (SELECT count(*) FROM "
      "tags) || "
      "' ' || (SELECT count(*) FROM log_tag_map)";
  struct Case {
    std::string remove;
    std::string counts;  // projects buckets filters logs tags map rows
  };
  // The empty statement checks the seeded baseline. Deleting p takes its bucket, both filters, its
  // log, two tags and two links, so 2 2 2 2 3 3 becomes 1 1 0 1 1 1.
  const Case cases[] = {
      {"", "2 2 2 2 3 3"},
      {"DELETE FROM projects WHERE id = 'p'", "1 1 0 1 1 1"},
      {"DELETE FROM buckets WHERE id = 'p:a'", "2 1 2 1 3 1"},  // tag pairs outlive their logs
      {"DELETE FROM filters WHERE id = 'folder-1'", "2 2 0 2 3 3"},
      {"DELETE FROM logs WHERE project_id = 'p'", "2 2 2 1 3 1"},
      {"DELETE FROM tags WHERE key = 'k'", "2 2 2 2 2 2"},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh store, since one deletion would change the starting counts of the
    // next.
    TestStore store;
    seed_project(store, "w");
    if (!c.remove.empty()) store.exec(c.remove);
    EXPECT_EQ(store.scalar(counts), c.counts) << c.remove;
  }
}

TEST(SchemaRules, DeletingAWorkspaceMovesItsProjectsToDefault) {
  TestStore store;
  seed_project(store, "w");
  store.exec("DELETE FROM workspaces WHERE id = 'w'");
  // other was seeded without a workspace and is in default from the start, so only p moves.
  EXPECT_EQ(store.scalar("SELECT group_concat(id || '=' || workspace_id, ' ') FROM projects"),
            "p=default other=default");
  EXPECT_EQ(store.scalar("SELECT count(*) FROM logs"), "2");
}

TEST(SchemaRules, ConstraintFailuresCarryTheDatabaseText) {
  TestStore store;
  // With p present, the first two cases can fail only on the type and the bucket, and the last one
  // meets a duplicate id.
  store.exec("INSERT INTO projects (id, name) VALUES ('p', 'p')");
  struct Case {
    std::string sql;
    std::string error;
  };
  // The numbers are SQLite's extended codes, 19 for a constraint plus 256 times its kind: 275 = 19
  // + 256, 787 = 19 + 3 * 256, 1555 = 19 + 6 * 256. The CHECK message quotes the schema's
  // expression, so rewording that constraint changes it.
  const Case cases[] = {
      {"INSERT INTO filters (id, project_id, type, name) VALUES ('x-1', 'p', 'view', 'V')",
       "error returned from database: (code: 275) CHECK constraint failed: type IN ('folder', 'filter')"},
      {"INSERT INTO logs (project_id, bucket_id, level, message, timestamp) VALUES ('p', 'p:none', 'info', "
       "'m', 1)",
       "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
      {"INSERT INTO buckets (id, project_id, name) VALUES ('q:a', 'q', 'a')",
       "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
      {"INSERT INTO projects (id, workspace_id, name) VALUES ('q', 'nowhere', 'q')",
       "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
      {"INSERT INTO projects (id, name) VALUES ('p', 'again')",
       "error returned from database: (code: 1555) UNIQUE constraint failed: projects.id"},
  };
  for (const auto& c : cases) {
    const auto done = run(store, c.sql);
    ASSERT_FALSE(done.ok()) << c.sql;
    EXPECT_EQ(done.error().text, c.error);
    EXPECT_EQ(done.error().kind, ErrorKind::database);
  }
}

}  // namespace
}  // namespace brevane::queries::init
