/*
 * Opens a freshly initialised database in a temporary directory and gives tests short ways to run
 * SQL on it through the pool. Failures show up differently: the constructor throws, exec, plan_of
 * and connect record a test failure, and scalar returns the error as text.
 */
#include "support/store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace brevane::testing {

TestStore::TestStore() {
  auto opened = queries::init::init_database_in(dir.path(), printed);
  if (!opened.ok()) throw std::runtime_error(opened.error().text);
  pool = std::move(opened).value();
}

void TestStore::exec(const std::string& sql) const {
  auto done = pool->run([&](db::Connection& c) -> Status { return c.execute_script(sql); });
  // A fatal assertion returns from exec alone; the calling test carries on with the failure
  // recorded.
  ASSERT_TRUE(done.ok()) << sql << ": " << done.error().text;
}

// Reads the first column of the first row and ignores the rest. Text is tried before integer, and
// a missing row is told apart from a null value.
std::string TestStore::scalar(const std::string& sql) const {
  auto value = pool->run([&](db::Connection& c) -> Result<std::string> {
    BREVANE_TRY_ASSIGN(auto cursor, c.query(sql));
    BREVANE_TRY_ASSIGN(bool more, cursor.next());
    if (!more) return std::string("<no row>");
    auto row = cursor.row();
    if (row.is_null(0)) return std::string("NULL");
    if (auto t = row.text(0); t.ok()) return *t;
    if (auto i = row.i64(0); i.ok()) return std::to_string(*i);
    return std::string("<other>");
  });
  if (!value.ok()) return "error: " + value.error().text;
  return *value;
}

std::vector<std::string> TestStore::plan_of(const db::SqlBuilder& sql) const {
  auto plan = pool->run([&](db::Connection& c) {
    return c.fetch_all<std::string>("EXPLAIN QUERY PLAN " + sql.sql(), sql.binds(),
                                    [](const db::Row& row) { return row.text(3); });
  });
  EXPECT_TRUE(plan.ok()) << plan.error().text;
  return plan.ok() ? *plan : std::vector<std::string>{};
}

std::unique_ptr<db::Connection> TestStore::connect(db::ConnectOptions options) const {
  // Replaces any path the caller set, so the extra connection opens this store's file.
  options.path = file();
  auto conn = db::Connection::open(options);
  EXPECT_TRUE(conn.ok()) << conn.error().text;
  return conn.ok() ? std::move(conn).value() : nullptr;
}

}  // namespace brevane::testing
