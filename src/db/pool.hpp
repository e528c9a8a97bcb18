#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "db/cancellation.hpp"
#include "db/connection.hpp"
#include "db/wal_keeper.hpp"

namespace brevane::db {

struct PoolOptions {
  ConnectOptions connect;
  std::size_t max_connections = 5;
  std::chrono::milliseconds acquire_timeout{30000};
  // Once no commit has come for wal_idle the write-ahead log is truncated (WalKeeper), tried again every
  // wal_retry while a reader still reads it.
  std::chrono::milliseconds wal_idle{2000};
  std::chrono::milliseconds wal_retry{500};
};

// Up to `max_connections` connections, each owned by a worker thread of its own and opened on demand.
// Work is handed over as a job that gets one connection for as long as it runs (a statement, or a whole
// transaction); waiting jobs are served in arrival order and fail with the pool's time-out text when no
// connection came free within the acquire limit. SQLite work thus never blocks the caller's thread unless
// it asks to wait (run()).
//
// A job must never wait on the pool itself: it already holds a connection.
class Pool {
 public:
  using Job = std::function<void(Result<Connection*>)>;

  [[nodiscard]] static Result<std::shared_ptr<Pool>> open(PoolOptions options);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Queues a job; it runs on a worker thread with a connection, or with the acquire or open error.
  void submit(Job job);

  // Runs fn(Connection&) on a worker and waits for its Result. Only for threads that may block
  // (command workers, set-up, tests, benchmarks).
  template <class Fn>
  auto run(Fn&& fn) -> std::invoke_result_t<Fn&, Connection&> {
    using R = std::invoke_result_t<Fn&, Connection&>;
    auto promise = std::make_shared<std::promise<R>>();
    auto future = promise->get_future();
    submit([promise, fn = std::forward<Fn>(fn)](Result<Connection*> conn) mutable {
      if (!conn.ok()) {
        promise->set_value(R(std::move(conn).error()));
        return;
      }
      try {
        promise->set_value(fn(**conn));
      } catch (const std::exception& e) {
        promise->set_value(R(make_error(ErrorKind::internal, e.what())));
      } catch (...) {
        promise->set_value(R(make_error(ErrorKind::internal, "unknown exception in a database job")));
      }
    });
    return future.get();
  }

  // The same for a read whose caller may stop wanting it: once `cancel` is set, a job still waiting for a
  // connection answers kReadCancelled without running, and a running one ends at its statement's next
  // progress check, so its connection goes back to the pool at once. Never for a write.
  template <class Fn>
  auto run(const Cancellation& cancel, Fn&& fn) -> std::invoke_result_t<Fn&, Connection&> {
    using R = std::invoke_result_t<Fn&, Connection&>;
    return run([&cancel, &fn](Connection& conn) -> R {
      if (cancel.cancelled()) return R(read_cancelled());
      R result = [&] {
        const InterruptScope scope(conn, cancel);
        return fn(conn);
      }();
      if (!result.ok()) return R(cancelled_or(cancel, std::move(result).error()));
      return result;
    });
  }

  [[nodiscard]] const PoolOptions& options() const { return options_; }
  [[nodiscard]] std::size_t open_connections() const;

 private:
  struct Waiting {
    Job job;
    std::chrono::steady_clock::time_point deadline;
  };

  explicit Pool(PoolOptions options) : options_(std::move(options)) {}
  void worker(std::unique_ptr<Connection> conn);
  void expire_overdue_locked(std::vector<Job>& expired);

  PoolOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;   // idle workers wait here, one woken per job
  std::condition_variable reaper_wake_;  // the reaper waits for the front job's deadline
  std::deque<Waiting> queue_;
  std::size_t workers_ = 0;
  std::size_t idle_ = 0;
  bool stopping_ = false;
  std::uint64_t database_serial_ = 0;  // the connections' shared serial, once the first has opened
  std::vector<std::thread> threads_;
  std::thread reaper_;
  std::unique_ptr<WalKeeper> wal_keeper_;  // with a write-ahead log; stopped before the workers
};

}  // namespace brevane::db
