#include "queries/init.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/store.hpp"

namespace brevane {
namespace {

using testing::TestStore;

TEST(InitDatabase, FirstStartCreatesSchemaSeedsAndPrintsPath) {
  TestStore store;
  EXPECT_EQ(store.printed.str(), "Database initialized at: " + store.file().string() + "\n");
  EXPECT_EQ(
      store.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence'"),
      "8");
  EXPECT_EQ(store.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"),
            "10");
  EXPECT_EQ(store.scalar("SELECT id || '|' || name || '|' || icon || '|' || position || '|' || is_default "
                         "FROM workspaces"),
            "default|Unsorted|inbox|0|1");
  EXPECT_EQ(store.scalar("SELECT key || '=' || value FROM app_preferences"), "theme=auto");
  EXPECT_EQ(store.scalar("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(store.scalar("PRAGMA foreign_keys"), "1");
  EXPECT_EQ(store.scalar("PRAGMA synchronous"), "1");

  struct stat folder {
  }, file{};
  ASSERT_EQ(::stat((store.dir.path() / "brevane").c_str(), &folder), 0);
  ASSERT_EQ(::stat(store.file().c_str(), &file), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST(InitDatabase, ScriptHasTwentyOneStatements) {
  const auto statements = queries::init::schema_statements();
  ASSERT_EQ(statements.size(), 21u);
  // Comment lines stay in front of their statement, as SQLite ignores them.
  EXPECT_TRUE(statements.front().ends_with("\nPRAGMA foreign_keys = ON"));
  EXPECT_TRUE(
      statements[2].ends_with("\nINSERT OR IGNORE INTO workspaces (id, name, icon, position, is_default)\n"
                              "VALUES ('default', 'Unsorted', 'inbox', 0, 1)"));
  EXPECT_EQ(statements.back(), "CREATE INDEX IF NOT EXISTS idx_log_tag_map_tag ON log_tag_map(tag_id)");
}

}  // namespace
}  // namespace brevane
