/*
 * Exercises the connection pool, its connections, cursors and transactions against real SQLite
 * files in temporary directories. Jobs reach a connection through the blocking run, the callback
 * form submit or async_run, and the tests hold connections back with a promise to make others
 * queue. A pool limited to one connection serves to make jobs serial, or to let a later job see
 * what an earlier one left behind. Checks inside a job use EXPECT and return a Status, which the
 * test then examines outside.
 */
#include "db/pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "db/async.hpp"
#include "db/errors.hpp"
#include "db/transaction.hpp"
#include "support/temp_dir.hpp"

#include <sqlite3.h>

namespace brevane::db {
namespace {

using namespace std::chrono_literals;

// Tests pass max = 1 to force jobs onto a single connection, and a short timeout to see a waiter
// give up; the default of 30 seconds leaves room for slow machines.
std::shared_ptr<Pool> open_pool(const testing::TempDir& dir, std::size_t max = 5,
                                std::chrono::milliseconds timeout = 30000ms) {
  PoolOptions options;
  options.connect.path = dir.path() / "test.db";
  options.max_connections = max;
  options.acquire_timeout = timeout;
  auto pool = Pool::open(options);
  EXPECT_TRUE(pool.ok()) << pool.error().text;
  return *pool;
}

// The script may hold several statements separated by semicolons. They run in one job, so on one
// connection.
Status exec(Pool& pool, std::string sql) {
  return pool.run([sql](Connection& c) { return c.execute_script(sql); });
}

TEST(Pool, OpensConnectionsOnDemandUpToTheLimit) {
  testing::TempDir dir;
  auto pool = open_pool(dir, 3);
  // Opening the pool already makes one connection; the others come only with demand.
  EXPECT_EQ(pool->open_connections(), 1u);

  // Five jobs that all wait on one gate can only occupy three connections.
  std::promise<void> gate;
  // A shared future lets any number of jobs wait on the one promise, and a single set_value frees
  // them together.
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<int> running{0}, peak{0};
  std::vector<std::future<Status>> done;
  for (int i = 0; i < 5; ++i) {
    // run blocks its caller until the job is done, so each call needs a thread of its own; with
    // std::launch::async the calls cannot be deferred and run one by one.
    done.push_back(std::async(std::launch::async, [&] {
      return pool->run([&](Connection&) -> Status {
        const int now = ++running;
        int seen = peak.load();
        // Raises peak to now unless it is already as high. A failed exchange reloads seen: with
        // now = 3 and seen = 1, if another job stores 2 first, seen becomes 2 and the loop tries
        // again; had the other stored 3, it would end.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        open.wait();
        --running;
        return {};
      });
    }));
  }
  // Waits for the three that can run, however slow the machine; a fourth would show in the pause after.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // The deadline turns a pool that never runs three jobs into a failed check on peak instead of a
  // hang.
  while (running.load() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);
  gate.set_value();
  for (auto& f : done)
    EXPECT_TRUE(f.get().ok());
  EXPECT_EQ(peak.load(), 3);
  EXPECT_EQ(pool->open_connections(), 3u);
}

TEST(Pool, ServesWaitersInArrivalOrder) {
  testing::TempDir dir;
  auto pool = open_pool(dir, 1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Occupies the only connection, so the ten jobs below have to queue before the first of them can
  // run.
  pool->submit([released](Result<Connection*>) { released.wait(); });

  std::mutex m;
  std::vector<int> order;
  std::vector<std::promise<void>> finished(10);
  for (int i = 0; i < 10; ++i) {
    pool->submit([&, i](Result<Connection*> c) {
      EXPECT_TRUE(c.ok());
      std::lock_guard lock(m);
      order.push_back(i);
      // Signalled after the push, so that once the test has waited for all ten it can read order
      // without taking the lock.
      finished[static_cast<std::size_t>(i)].set_value();
    });
  }
  release.set_value();
  for (auto& f : finished)
    f.get_future().wait();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Pool, WaiterTimesOutWithThePoolText) {
  testing::TempDir dir;
  auto pool = open_pool(dir, 1, 100ms);
  std::promise<void> release;
  // Holds the single connection past the 100 ms limit, which leaves the run below nothing to wait
  // for but its timeout.
  pool->submit([f = release.get_future().share()](Result<Connection*>) { f.wait(); });
  const auto started = std::chrono::steady_clock::now();
  auto result = pool->run([](Connection&) -> Status { return {}; });
  // Released before the assertions, because a failing ASSERT_FALSE leaves the test at once.
  release.set_value();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text, "pool timed out while waiting for an open connection");
  EXPECT_EQ(result.error().kind, ErrorKind::pool_timeout);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);
}

TEST(Pool, DatabaseErrorsCarryExtendedCodeAndMessage) {
  testing::TempDir dir;
  auto pool = open_pool(dir);
  ASSERT_TRUE(exec(*pool,
                   "PRAGMA foreign_keys = ON;"
                   "CREATE TABLE parent (id TEXT PRIMARY KEY);"
                   "CREATE TABLE child (id INTEGER PRIMARY KEY, parent TEXT NOT NULL REFERENCES parent(id),"
                   " kind TEXT CHECK(kind IN ('a', 'b')));")
                  .ok());
  // The expected codes are SQLite's extended ones, with the primary code 19 for constraints in the
  // low byte: 787 is 19 + 3 * 256, 275 is 19 + 1 * 256 and 1299 is 19 + 5 * 256. The syntax error
  // has the plain code 1.
  struct Case {
    const char* sql;
    int code;
    const char* error;
  };
  for (auto [sql, code, error] : {
           Case{"INSERT INTO child (parent) VALUES ('missing')", 787,
                "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
           Case{"INSERT INTO parent (id) VALUES ('p'); INSERT INTO child (parent, kind) VALUES ('p', 'c')", 275,
                "error returned from database: (code: 275) CHECK constraint failed: kind IN ('a', 'b')"},
           Case{"INSERT INTO child (parent) VALUES (NULL)", 1299,
                "error returned from database: (code: 1299) NOT NULL constraint failed: child.parent"},
           Case{"SELEC 1", 1, "error returned from database: (code: 1) near \"SELEC\": syntax error"},
       }) {
    auto done = exec(*pool, sql);
    ASSERT_FALSE(done.ok()) << sql;
    EXPECT_EQ(done.error().text, error) << sql;
    EXPECT_EQ(done.error().db_code, code) << sql;
  }
  // Foreign keys hold on every pooled connection, not only the one that ran the pragma.
  auto fk = pool->run([](Connection& c) { return c.execute("INSERT INTO child (parent) VALUES ('nope')"); });
  ASSERT_FALSE(fk.ok());
  EXPECT_EQ(fk.error().text, "error returned from database: (code: 787) FOREIGN KEY constraint failed");
}

TEST(Connection, ReadsColumnsStrictly) {
  testing::TempDir dir;
  auto pool = open_pool(dir);
  auto checked = pool->run([](Connection& c) -> Status {
    // The smallest 64-bit integer is written as a subtraction because its digits without the sign
    // do not fit the type. The string needs its explicit length of 4, two bytes for the accented
    // letter in UTF-8, the NUL and the x; without it the text would end at the NUL.
    BREVANE_TRY_ASSIGN(auto cursor, c.query("SELECT ?, ?, NULL, 'text', 1.5, 9223372036854775807",
                                            std::vector<Value>{std::int64_t{-9223372036854775807 - 1},
                                                               std::string("é\0x", 4)}));
    BREVANE_TRY_ASSIGN(bool more, cursor.next());
    EXPECT_TRUE(more);
    const Row row = cursor.row();
    EXPECT_EQ(*row.i64(0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(*row.text(1), std::string("é\0x", 4));  // embedded NUL kept
    EXPECT_EQ(row.text(2).error().text, "error occurred while decoding column 2: unexpected null");
    EXPECT_EQ(row.i64(3).error().text,
              "error occurred while decoding column 3: mismatched types; expected INTEGER, found TEXT");
    EXPECT_EQ(row.i64(4).error().kind, ErrorKind::decode);
    // The column holds the largest 64-bit integer, which does not fit in 32 bits: the read must
    // fail rather than cut the value short.
    EXPECT_FALSE(row.i32(5).ok());
    // The same NULL that is an error for text(2) is a successful read here, with an empty
    // optional.
    EXPECT_FALSE(row.opt_text(2)->has_value());
    // The first star unwraps the Result, the second the optional inside it.
    EXPECT_EQ(**row.opt_i64(5), std::numeric_limits<std::int64_t>::max());
    return {};
  });
  EXPECT_TRUE(checked.ok()) << checked.error().text;
}

TEST(Connection, RejectsWrongNumberOfBinds) {
  testing::TempDir dir;
  auto pool = open_pool(dir);
  auto done = pool->run([](Connection& c) { return c.execute("SELECT ?", std::vector<Value>{}); });
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().kind, ErrorKind::database);
}

// Walks the connection's prepared statements; a null second argument asks SQLite for the first. A
// statement is busy when it has been stepped but has neither run to its end nor been reset, which
// is how an abandoned cursor would show.
bool any_statement_busy(sqlite3* db) {
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s != nullptr; s = sqlite3_next_stmt(db, s)) {
    if (sqlite3_stmt_busy(s) != 0) return true;
  }
  return false;
}

TEST(Connection, AbandonedCursorIsResetAndReusable) {
  testing::TempDir dir;
  auto pool = open_pool(dir);
  ASSERT_TRUE(exec(*pool, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1), (2), (3);").ok());
  auto checked = pool->run([](Connection& c) -> Status {
    // The second round asks for the same text again after the first left its cursors midway. A
    // statement that was not reset would go on from its old position instead of giving 1 first.
    for (int round = 0; round < 2; ++round) {
      BREVANE_TRY_ASSIGN(auto outer, c.query("SELECT x FROM t ORDER BY x"));
      BREVANE_TRY_ASSIGN(bool more, outer.next());
      EXPECT_TRUE(more);
      EXPECT_EQ(*outer.row().i64(0), 1);
      {
        // The same text while the first cursor is still stepping gets a statement of its own.
        BREVANE_TRY_ASSIGN(auto inner, c.query("SELECT x FROM t ORDER BY x"));
        BREVANE_TRY_ASSIGN(bool inner_more, inner.next());
        EXPECT_TRUE(inner_more);
        EXPECT_EQ(*inner.row().i64(0), 1);
      }
      // Had the inner query shared the outer's statement, its own start and end would have
      // disturbed this position; the outer cursor must simply move from 1 to 2.
      BREVANE_TRY_ASSIGN(more, outer.next());
      EXPECT_EQ(*outer.row().i64(0), 2);
    }
    // Both cursors of each round are gone by now, although the row with 3 was never read.
    EXPECT_FALSE(any_statement_busy(c.handle()));
    EXPECT_FALSE(c.in_transaction());
    return {};
  });
  EXPECT_TRUE(checked.ok()) << checked.error().text;
}

TEST(Connection, TextAfterTheStatementKeepsItCached) {
  // SQLite reports such a statement's text without what follows its ";": the cache must not lose track.
  testing::TempDir dir;
  // With one connection the three rounds meet the same statement cache, so the later ones can find
  // what the first stored.
  auto pool = open_pool(dir, 1);
  for (int i = 0; i < 3; ++i) {
    auto one = pool->run([](Connection& c) -> Result<std::int64_t> {
      BREVANE_TRY_ASSIGN(auto cursor, c.query("SELECT 1;\n"));
      BREVANE_TRY(cursor.next());
      return cursor.row().i64(0);
    });
    ASSERT_TRUE(one.ok()) << one.error().text;
    EXPECT_EQ(*one, 1);
  }
  pool.reset();  // finalises every cached statement once
}

TEST(Transaction, RollsBackUnlessCommitted) {
  testing::TempDir dir;
  // The single connection matters: count and the later jobs use the very connection on which the
  // earlier job worked, so a transaction left open would be visible to them.
  auto pool = open_pool(dir, 1);
  ASSERT_TRUE(exec(*pool, "CREATE TABLE t (x INTEGER)").ok());
  // Runs as a job of its own, after the job before it has handed its connection back.
  auto count = [&] {
    return *pool->run([](Connection& c) -> Result<std::int64_t> {
      BREVANE_TRY_ASSIGN(auto cursor, c.query("SELECT count(*) FROM t"));
      BREVANE_TRY(cursor.next());
      return cursor.row().i64(0);
    });
  };
  auto done = pool->run([](Connection& c) -> Status {
    {
      BREVANE_TRY_ASSIGN(auto tx, Transaction::begin(c));
      BREVANE_TRY(c.execute("INSERT INTO t VALUES (1)"));
    }  // dropped: rolled back
    // Starts on the same connection right after the rollback. Only the row with 2 is committed, so
    // the count afterwards is 1, where 2 would mean that the dropped transaction had kept its row.
    BREVANE_TRY_ASSIGN(auto tx, Transaction::begin(c, Transaction::Mode::immediate));
    BREVANE_TRY(c.execute("INSERT INTO t VALUES (2)"));
    return tx.commit();
  });
  ASSERT_TRUE(done.ok()) << done.error().text;
  EXPECT_EQ(count(), 1);

  // A job that leaves a transaction open does not hand it to the next job.
  ASSERT_TRUE(exec(*pool, "BEGIN; INSERT INTO t VALUES (3);").ok());
  // Still just the committed row; a count of 2 would mean the row with 3 was seen through the
  // transaction that the script left open.
  EXPECT_EQ(count(), 1);
}

TEST(Pool, AsyncRunCompletesOnTheCallersExecutor) {
  testing::TempDir dir;
  auto pool = open_pool(dir);
  boost::asio::io_context io;
  std::thread::id completed_on;
  std::int64_t value = 0;
  async_run(
      *pool,
      [](Connection& c) -> Result<std::int64_t> {
        BREVANE_TRY_ASSIGN(auto cursor, c.query("SELECT 41 + 1"));
        BREVANE_TRY(cursor.next());
        return cursor.row().i64(0);
      },
      boost::asio::bind_executor(io, [&](Result<std::int64_t> r) {
        completed_on = std::this_thread::get_id();
        // A failed job yields -1, which cannot be mistaken for the expected 42.
        value = r.ok() ? *r : -1;
      }));
  io.run();  // returns once the work guard is released, after the handler ran here
  EXPECT_EQ(value, 42);
  EXPECT_EQ(completed_on, std::this_thread::get_id());
}

// A context destroyed while one of its jobs still waits in the pool waits for that job first; the
// completion it could no longer run is destroyed with the context, never posted to a context that is gone.
TEST(Pool, DestroyingAContextWaitsForItsJobsInThePool) {
  testing::TempDir dir;
  auto pool = open_pool(dir, 1);
  std::promise<void> release;
  // Keeps the only connection busy, so that the job given to async_run below is still waiting when
  // the context is destroyed.
  pool->submit([f = release.get_future().share()](Result<Connection*>) { f.wait(); });
  auto io = std::make_unique<boost::asio::io_context>();
  bool completed = false;
  // The handler takes over the only strong reference, so the weak pointer expires exactly when the
  // handler is destroyed and shows this without the handler ever running.
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> handler_alive = alive;
  async_run(
      *pool, [](Connection&) -> Status { return {}; },
      boost::asio::bind_executor(*io, [&completed, alive = std::move(alive)](Status) { completed = true; }));
  std::atomic<bool> released{false};
  // The release must come from another thread, since this one is blocked in io.reset() until the
  // waiting job is through.
  std::thread releaser([&] {
    std::this_thread::sleep_for(100ms);
    // Set before the promise: if reset returned without waiting for the job, the flag would still
    // be false at the check below.
    released = true;
    release.set_value();
  });
  io.reset();
  EXPECT_TRUE(released);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(handler_alive.expired());
  releaser.join();
}

TEST(Pool, OpensPathsWithUriCharactersLiterally) {
  testing::TempDir dir;
  PoolOptions options;
  // In an SQLite URI the question mark would start the parameters and the hash sign a fragment, so
  // mode=ro would open the file read-only. Creating a table and finding the file under its full
  // name rule out both readings.
  options.connect.path = dir.path() / "odd?mode=ro#x.db";
  auto pool = Pool::open(options);
  ASSERT_TRUE(pool.ok()) << pool.error().text;
  ASSERT_TRUE(exec(**pool, "CREATE TABLE t (x INTEGER)").ok());
  EXPECT_TRUE(std::filesystem::exists(options.connect.path));
}

}  // namespace
}  // namespace brevane::db
