#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/pool.hpp"
#include "db/sql_builder.hpp"
#include "queries/init.hpp"
#include "support/temp_dir.hpp"

namespace brevane::testing {

// A store initialised in a temporary data directory, as the program does at start.
struct TestStore {
  TempDir dir;
  std::ostringstream printed;
  std::shared_ptr<db::Pool> pool;

  TestStore();
  [[nodiscard]] std::filesystem::path file() const { return dir.path() / "brevane" / "brevane.db"; }

  // Runs one statement without parameters and fails the test on error.
  void exec(const std::string& sql) const;
  // First column of the first row as text ("NULL" for NULL), for compact assertions.
  [[nodiscard]] std::string scalar(const std::string& sql) const;
  // The detail column of EXPLAIN QUERY PLAN for `sql` (empty, and the test failed, on error).
  [[nodiscard]] std::vector<std::string> plan_of(const db::SqlBuilder& sql) const;
  // A connection of its own to the store's file, outside the pool (the options' path is set here).
  [[nodiscard]] std::unique_ptr<db::Connection> connect(db::ConnectOptions options = {}) const;
};

}  // namespace brevane::testing
