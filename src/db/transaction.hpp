#pragma once

#include "db/connection.hpp"

namespace brevane::db {

// BEGIN on construction; ROLLBACK on destruction unless commit() succeeded.
class [[nodiscard]] Transaction {
 public:
  // IMMEDIATE takes the write lock at once, so a writer waits for it in BEGIN (within the busy
  // time-out) rather than failing half-way through.
  enum class Mode { deferred, immediate };

  [[nodiscard]] static Result<Transaction> begin(Connection& conn, Mode mode = Mode::deferred);
  Transaction(Transaction&& other) noexcept : conn_(other.conn_) { other.conn_ = nullptr; }
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();

  [[nodiscard]] Status commit();
  [[nodiscard]] Connection& connection() { return *conn_; }

 private:
  explicit Transaction(Connection& conn) : conn_(&conn) {}
  Connection* conn_;
};

}  // namespace brevane::db
