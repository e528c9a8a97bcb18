#include "db/cancellation.hpp"

#include <sqlite3.h>

#include "db/connection.hpp"

namespace brevane::db {
namespace {

// Steps between two looks at the flag: a full scan of a large table runs millions of them, so the check
// costs nothing measurable, and a cancelled statement ends within microseconds.
constexpr int kProgressSteps = 1000;

int interrupt_when_cancelled(void* cancel) {
  return static_cast<const Cancellation*>(cancel)->cancelled() ? 1 : 0;
}

}  // namespace

std::shared_ptr<const Cancellation> never_cancelled() {
  static const auto token = std::make_shared<const Cancellation>();
  return token;
}

InterruptScope::InterruptScope(Connection& conn, const Cancellation& cancel) : db_(conn.handle()) {
  sqlite3_progress_handler(db_, kProgressSteps, interrupt_when_cancelled,
                           const_cast<void*>(static_cast<const void*>(&cancel)));
}

InterruptScope::~InterruptScope() {
  sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

Error read_cancelled() {
  return make_error(ErrorKind::cancelled, kReadCancelled);
}

Error cancelled_or(const Cancellation& cancel, Error error) {
  if (cancel.cancelled() && (error.db_code & 0xff) == SQLITE_INTERRUPT) return read_cancelled();
  return error;
}

}  // namespace brevane::db
