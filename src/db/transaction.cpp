#include "db/transaction.hpp"

namespace brevane::db {

Result<Transaction> Transaction::begin(Connection& conn, Mode mode) {
  BREVANE_TRY(conn.execute_script(mode == Mode::immediate ? "BEGIN IMMEDIATE" : "BEGIN"));
  return Transaction(conn);
}

Transaction::~Transaction() {
  if (conn_ != nullptr && conn_->in_transaction()) (void)conn_->execute_script("ROLLBACK");
}

Status Transaction::commit() {
  if (conn_ == nullptr) return {};
  Status done = conn_->execute_script("COMMIT");
  // A failed COMMIT leaves the transaction open; the destructor rolls it back.
  if (done.ok()) conn_ = nullptr;
  return done;
}

}  // namespace brevane::db
