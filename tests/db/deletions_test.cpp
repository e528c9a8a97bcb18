/*
 * Checks the mark by which deletions can be noticed: a generation that moves at the start and end
 * of a deleting statement, and a flag for one still running. deletion_mark() takes no connection,
 * so the tests compare its value before and after a step, not with a fixed number.
 */
#include "db/deletions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.hpp"
#include "db/transaction.hpp"
#include "support/temp_dir.hpp"

namespace brevane::db {
namespace {

struct Store {
  // Declared before conn and so destroyed after it: the database is closed before its directory
  // object goes.
  testing::TempDir dir;
  std::unique_ptr<Connection> conn;

  Store() {
    auto opened = Connection::open({.path = dir.path() / "test.db"});
    EXPECT_TRUE(opened.ok()) << opened.error().text;
    conn = std::move(opened).value();
    EXPECT_TRUE(conn->execute_script("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                                     "CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER "
                                     "REFERENCES parent(id) ON DELETE CASCADE);"
                                     "INSERT INTO parent VALUES (1), (2);"
                                     "INSERT INTO child VALUES (10, 1), (20, 2);")
                    .ok());
  }
};

// Each deleting statement moves the mark twice (its start and its end) and leaves none running; reads and
// writes that delete nothing leave it alone. A statement run again from the cache counts again.
TEST(Deletions, EveryDeletingStatementMovesTheMark) {
  struct Case {
    const char* what;
    std::function<Status(Connection&)> run;
    std::uint64_t moves;
  };
  const auto exec = [](const char* sql) {
    return [sql](Connection& c) -> Status {
      BREVANE_TRY(c.execute(sql));
      return {};
    };
  };
  // The order matters, as the cases share one store. The repeated deletion finds no row 10 and
  // still counts 2, because statements count and not rows; the cascade also removes child 20 but
  // stays one statement.
  const std::vector<Case> cases = {
      {"a read", exec("SELECT COUNT(*) FROM child"), 0},
      {"an insert", exec("INSERT INTO parent VALUES (3)"), 0},
      {"an update", exec("UPDATE parent SET id = id WHERE id = 1"), 0},
      {"a deletion", exec("DELETE FROM child WHERE id = 10"), 2},
      {"the same again, from the cache", exec("DELETE FROM child WHERE id = 10"), 2},
      {"a deletion that cascades", exec("DELETE FROM parent WHERE id = 2"), 2},
      {"a deletion in a script", [](Connection& c) { return c.execute_script("DELETE FROM parent"); }, 2},
      {"a deletion of no table, which fails to compile", exec("DELETE FROM missing"), 0},
  };
  Store store;
  for (const auto& c : cases) {
    const auto before = deletion_mark();
    (void)c.run(*store.conn);
    const auto after = deletion_mark();
    EXPECT_EQ(after.generation - before.generation, c.moves) << c.what;
    EXPECT_FALSE(after.running) << c.what;
  }
}

// Inside a transaction the deletion runs until its commit or its rollback: until then other connections
// still see the rows.
TEST(Deletions, RunUntilTheirTransactionEnds) {
  Store store;
  // The first round commits and empties child, so the second deletes no rows and must still move
  // the mark by 2.
  for (const bool commit : {true, false}) {
    const auto before = deletion_mark();
    {
      // In the round without a commit, leaving this block destroys tx and ends the transaction, so
      // the mark must be read after it.
      auto tx = Transaction::begin(*store.conn);
      ASSERT_TRUE(tx.ok()) << tx.error().text;
      ASSERT_TRUE(store.conn->execute("DELETE FROM child").ok());
      EXPECT_TRUE(deletion_mark().running) << commit;
      // A later statement that ends inside the transaction must not clear the flag.
      ASSERT_TRUE(store.conn->execute("SELECT 1").ok());
      EXPECT_TRUE(deletion_mark().running) << commit;
      if (commit) {
        ASSERT_TRUE(tx->commit().ok());
      }
    }
    const auto after = deletion_mark();
    EXPECT_FALSE(after.running) << commit;
    EXPECT_EQ(after.generation - before.generation, 2u) << commit;
  }
}

}  // namespace
}  // namespace brevane::db
