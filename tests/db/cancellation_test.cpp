#include "db/cancellation.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <sqlite3.h>

#include "db/pool.hpp"
#include "support/temp_dir.hpp"

namespace brevane::db {
namespace {

using namespace std::chrono_literals;

// A statement that never ends by itself: only an interruption stops it.
constexpr auto kEndless =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";
// One that ends by itself, after a million steps or so.
constexpr auto kLong =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) SELECT count(*) FROM c";
// Long enough for a test that hangs to fail instead; a cancelled statement ends in microseconds.
constexpr auto kHangGuard = 20s;

std::shared_ptr<Pool> one_connection_pool(const testing::TempDir& dir) {
  PoolOptions options;
  options.connect.path = dir.path() / "test.db";
  options.max_connections = 1;
  auto pool = Pool::open(options);
  EXPECT_TRUE(pool.ok()) << pool.error().text;
  return *pool;
}

Result<std::int64_t> count_endless(Connection& conn) {
  BREVANE_TRY_ASSIGN(auto cursor, conn.query(kEndless));
  BREVANE_TRY_ASSIGN(const bool row, cursor.next());
  if (!row) return std::int64_t{0};
  return cursor.row().i64(0);
}

TEST(Cancellation, ARunningReadEndsAtOnceAndItsConnectionServesTheNextRead) {
  testing::TempDir dir;
  auto pool = one_connection_pool(dir);
  Cancellation cancel;
  std::promise<Connection*> entered;
  auto read = std::async(std::launch::async, [&] {
    return pool->run(cancel, [&](Connection& conn) {
      entered.set_value(&conn);
      return count_endless(conn);
    });
  });
  Connection* running = entered.get_future().get();
  cancel.cancel();
  if (read.wait_for(kHangGuard) != std::future_status::ready) {
    sqlite3_interrupt(running->handle());  // so that the failing test still ends
    FAIL() << "the statement went on";
  }
  const auto answer = read.get();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().kind, ErrorKind::cancelled);
  EXPECT_EQ(answer.error().text, kReadCancelled);

  // The pool's only connection is free again, without the interruption left on it.
  auto next = std::async(std::launch::async, [&] {
    return pool->run([](Connection& conn) -> Result<std::int64_t> {
      BREVANE_TRY_ASSIGN(auto cursor, conn.query("SELECT count(*) FROM (SELECT 1 UNION ALL SELECT 2)"));
      BREVANE_TRY_ASSIGN(const bool row, cursor.next());
      if (!row) return std::int64_t{-1};
      return cursor.row().i64(0);
    });
  });
  ASSERT_EQ(next.wait_for(kHangGuard), std::future_status::ready) << "the connection did not come back";
  const auto counted = next.get();
  ASSERT_TRUE(counted.ok()) << counted.error().text;
  EXPECT_EQ(*counted, 2);
}

TEST(Cancellation, AReadCancelledWhileItWaitsForAConnectionNeverRuns) {
  testing::TempDir dir;
  auto pool = one_connection_pool(dir);
  std::promise<void> holding, release;
  auto holder = std::async(std::launch::async, [&] {
    return pool->run([&](Connection&) -> Status {
      holding.set_value();
      release.get_future().wait();
      return {};
    });
  });
  holding.get_future().wait();
  Cancellation cancel;
  std::atomic<bool> ran{false};
  std::promise<void> queued;
  auto waiting = std::async(std::launch::async, [&] {
    queued.set_value();
    return pool->run(cancel, [&](Connection&) -> Status {
      ran = true;
      return {};
    });
  });
  queued.get_future().wait();
  cancel.cancel();
  release.set_value();
  ASSERT_TRUE(holder.get().ok());
  const auto answer = waiting.get();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().text, kReadCancelled);
  EXPECT_FALSE(ran);
}

TEST(Cancellation, OnlyAnInterruptionOfACancelledReadBecomesTheCancelledText) {
  testing::TempDir dir;
  auto pool = one_connection_pool(dir);
  struct Case {
    const char* sql;
    bool cancel_inside;  // the token is set by the job itself, after it started
    const char* text;    // the answer's error text, or "" for success
  };
  for (const auto& c : {
           Case{"SELECT 1", false, ""},
           Case{"SELECT 1", true, ""},  // cancelled after the work was done: the answer stands
           Case{"SELEC 1", false, "error returned from database: (code: 1) near \"SELEC\": syntax error"},
           Case{"SELEC 1", true, "error returned from database: (code: 1) near \"SELEC\": syntax error"},
           Case{kLong, false, ""},
           Case{kLong, true, kReadCancelled},
       }) {
    Cancellation cancel;
    const auto answer = pool->run(cancel, [&](Connection& conn) -> Status {
      if (c.cancel_inside) cancel.cancel();
      BREVANE_TRY_ASSIGN(auto cursor, conn.query(c.sql));
      BREVANE_TRY_ASSIGN(const bool row, cursor.next());
      (void)row;
      return {};
    });
    EXPECT_EQ(answer.ok() ? std::string() : answer.error().text, c.text) << c.sql;
  }
}

}  // namespace
}  // namespace brevane::db
