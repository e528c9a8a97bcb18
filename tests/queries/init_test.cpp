/*
 * Starts the database in temporary folders and checks what a first start leaves behind: schema,
 * seed rows, connection settings, the printed path and private file modes. Later tests start again
 * on an existing folder, once with modes that were widened in between and once while another
 * connection holds a lock. They call init_database_in directly, since they need to act between two
 * starts on the same folder.
 */
#include "queries/init.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "support/store.hpp"

namespace brevane {
namespace {

using testing::TestStore;

TEST(InitDatabase, FirstStartCreatesSchemaSeedsAndPrintsPath) {
  TestStore store;
  EXPECT_EQ(store.printed.str(), "Database initialized at: " + store.file().string() + "\n");
  // SQLite creates sqlite_sequence itself for AUTOINCREMENT columns, so it is left out of the
  // count of the schema's own tables.
  EXPECT_EQ(
      store.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence'"),
      "8");
  // The name pattern leaves out the indexes that SQLite makes by itself for unique and primary
  // keys, whose names start with sqlite_autoindex.
  EXPECT_EQ(store.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"),
            "10");
  EXPECT_EQ(store.scalar("SELECT id || '|' || name || '|' || icon || '|' || position || '|' || is_default "
                         "FROM workspaces"),
            "default|Unsorted|inbox|0|1");
  EXPECT_EQ(store.scalar("SELECT key || '=' || value FROM app_preferences"), "theme=auto");
  EXPECT_EQ(store.scalar("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(store.scalar("PRAGMA foreign_keys"), "1");
  // SQLite reports synchronous as a number, and 1 stands for NORMAL.
  EXPECT_EQ(store.scalar("PRAGMA synchronous"), "1");

  struct stat folder {
  }, file{};
  ASSERT_EQ(::stat((store.dir.path() / "brevane").c_str(), &folder), 0);
  ASSERT_EQ(::stat(store.file().c_str(), &file), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST(InitDatabase, ScriptHasTwentyOneStatements) {
  const auto statements = queries::init::schema_statements();
  // The size is asserted first because the checks below index into the list.
  ASSERT_EQ(statements.size(), 21u);
  // Comment lines stay in front of their statement, as SQLite ignores them.
  EXPECT_TRUE(statements.front().ends_with("\nPRAGMA foreign_keys = ON"));
  EXPECT_TRUE(
      statements[2].ends_with("\nINSERT OR IGNORE INTO workspaces (id, name, icon, position, is_default)\n"
                              "VALUES ('default', 'Unsorted', 'inbox', 0, 1)"));
  EXPECT_EQ(statements.back(), "CREATE INDEX IF NOT EXISTS idx_log_tag_map_tag ON log_tag_map(tag_id)");
}

unsigned mode_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The wider mask keeps the set-id and sticky bits, so a stray one would fail the comparison too.
  return st.st_mode & 07777;
}

TEST(InitDatabase, WiderModesOfAnEarlierStartAreNarrowed) {
  testing::TempDir dir;
  std::ostringstream out;
  ASSERT_TRUE(queries::init::init_database_in(dir.path(), out).ok());  // leaves -wal and -shm behind
  const auto folder = dir.path() / "brevane";
  const auto file = folder / "brevane.db";
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::filesystem::path p = file.string() + suffix;
    // SQLite can remove its side files when the last connection closes, so they are handled only
    // where they exist.
    if (std::filesystem::exists(p)) {
      ASSERT_EQ(::chmod(p.c_str(), 0644), 0);
    }
  }
  // The second start has to narrow modes it did not set, for the folder as well as for the files.
  auto again = queries::init::init_database_in(dir.path(), out);
  ASSERT_TRUE(again.ok()) << again.error().text;
  EXPECT_EQ(mode_of(folder), 0700u);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::filesystem::path p = file.string() + suffix;
    if (std::filesystem::exists(p)) {
      EXPECT_EQ(mode_of(p), 0600u) << p;
    }
  }
}

TEST(InitDatabase, ADatabaseLockedPastTheBusyTimeOutIsWaitedFor) {
  testing::TempDir dir;
  std::ostringstream out;
  { ASSERT_TRUE(queries::init::init_database_in(dir.path(), out).ok()); }
  db::ConnectOptions options;
  options.path = dir.path() / "brevane" / "brevane.db";
  auto other = db::Connection::open(options);
  ASSERT_TRUE(other.ok());
  // The lock is taken before the second start begins and is held until the thread commits.
  ASSERT_TRUE((*other)->execute_script("BEGIN EXCLUSIVE").ok());
  // Six seconds outlast the busy time-out, so the second start must run into at least one lock
  // error and try again.
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));  // past the 5 s busy time-out
    (void)(*other)->execute_script("COMMIT");
  });
  ::testing::internal::CaptureStderr();
  auto pool = queries::init::init_database_in(dir.path(), out);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  // The thread is joined before the assertions, because a failing ASSERT returns at once and
  // destroying a running thread object ends the program.
  holder.join();
  ASSERT_TRUE(pool.ok()) << pool.error().text;
  // The whole of stderr is compared, so the notice must appear exactly once however many tries
  // were needed.
  EXPECT_EQ(printed,
            "Waiting for the database " + options.path.string() + ": another program holds it locked\n");
}

}  // namespace
}  // namespace brevane
