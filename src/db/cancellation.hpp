#pragma once

#include <atomic>
#include <memory>

#include "utils/result.hpp"

struct sqlite3;

namespace brevane::db {

// What a read whose answer nobody waits for any more ends with. The page knows it and drops it unshown.
constexpr auto kReadCancelled = "the read was cancelled: its answer is no longer wanted";

// Set once, from any thread, when the caller no longer wants a read's answer. A statement run under an
// InterruptScope of it ends at its next progress check; a job that has not started does not run.
class Cancellation {
 public:
  void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  [[nodiscard]] bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> cancelled_{false};
};

// A token nobody cancels, for calls that name none.
[[nodiscard]] std::shared_ptr<const Cancellation> never_cancelled();

class Connection;

// While alive, the connection's statements end with SQLITE_INTERRUPT soon after `cancel` is set: a
// progress handler reads the flag every few hundred virtual machine steps (a relaxed load; sqlite3_interrupt
// from another thread would race with the connection going back to the pool and with the job's next
// statement). Only reads are run under one: a write is never interrupted.
class [[nodiscard]] InterruptScope {
 public:
  InterruptScope(Connection& conn, const Cancellation& cancel);
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  sqlite3* db_;
};

// The read's error as the caller should see it: kReadCancelled when `cancel` is set and the statement was
// interrupted (or never ran), the error unchanged otherwise.
[[nodiscard]] Error cancelled_or(const Cancellation& cancel, Error error);
[[nodiscard]] Error read_cancelled();

}  // namespace brevane::db
