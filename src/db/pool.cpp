#include "db/pool.hpp"

#include "db/errors.hpp"

namespace brevane::db {

constexpr auto kPoolClosed = "attempted to acquire a connection on a closed pool";

namespace {

// Jobs answer through their own callbacks; one that throws must not end the thread that called it.
void invoke_quietly(Pool::Job& job, Result<Connection*> conn) {
  try {
    job(std::move(conn));
  } catch (...) {
  }
}

}  // namespace

Result<std::shared_ptr<Pool>> Pool::open(PoolOptions options) {
  std::shared_ptr<Pool> pool(new Pool(std::move(options)));
  pool->reaper_ = std::thread([raw = pool.get()] {
    std::unique_lock lock(raw->mutex_);
    while (!raw->stopping_) {
      std::vector<Job> expired;
      raw->expire_overdue_locked(expired);
      if (!expired.empty()) {
        lock.unlock();
        for (Job& job : expired)
          invoke_quietly(job, make_error(ErrorKind::pool_timeout, kPoolTimedOut));
        lock.lock();
        continue;
      }
      if (raw->queue_.empty()) {
        raw->reaper_wake_.wait(lock);
      } else {
        // A copy: the front job may be taken (and freed) while this waits, and the wait reads the time again.
        const auto deadline = raw->queue_.front().deadline;
        raw->reaper_wake_.wait_until(lock, deadline);
      }
    }
  });
  if (pool->options_.connect.wal) {
    pool->wal_keeper_ = std::make_unique<WalKeeper>(
        pool->options_.wal_idle, pool->options_.wal_retry, [raw = pool.get()](WalKeeper::Done done) {
          raw->submit([done = std::move(done)](Result<Connection*> conn) {
            if (!conn.ok()) return done(false);
            const auto truncated = (*conn)->truncate_wal();
            done(truncated.ok() && *truncated);
          });
        });
  }
  // Opening proves that the file can be opened (and created) before anything else relies on it.
  BREVANE_TRY(pool->run([](Connection&) -> Status { return {}; }));
  return pool;
}

Pool::~Pool() {
  // Its attempts still queued are answered below, while it is still there to hear.
  if (wal_keeper_) wal_keeper_->stop();
  std::deque<Waiting> left;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    left.swap(queue_);
  }
  work_ready_.notify_all();
  reaper_wake_.notify_all();
  for (Waiting& w : left)
    invoke_quietly(w.job, make_error(ErrorKind::pool_timeout, kPoolClosed));
  for (std::thread& t : threads_)
    t.join();
  if (reaper_.joinable()) reaper_.join();
}

std::size_t Pool::open_connections() const {
  std::lock_guard lock(mutex_);
  return workers_;
}

void Pool::expire_overdue_locked(std::vector<Job>& expired) {
  const auto now = std::chrono::steady_clock::now();
  while (!queue_.empty() && queue_.front().deadline <= now) {
    expired.push_back(std::move(queue_.front().job));
    queue_.pop_front();
  }
}

void Pool::submit(Job job) {
  std::unique_lock lock(mutex_);
  if (stopping_) {
    lock.unlock();
    invoke_quietly(job, make_error(ErrorKind::pool_timeout, kPoolClosed));
    return;
  }
  const bool first_waiter = queue_.empty();
  queue_.push_back(Waiting{std::move(job), std::chrono::steady_clock::now() + options_.acquire_timeout});
  // Deadlines only grow, so the reaper needs waking only when this job is the new front.
  if (first_waiter) reaper_wake_.notify_one();
  if (idle_ >= queue_.size()) {
    work_ready_.notify_one();
    return;
  }
  if (workers_ < options_.max_connections) {
    ++workers_;
    try {
      threads_.emplace_back([this] { worker(nullptr); });
    } catch (...) {
      // No thread now: the job stays queued for the workers there are, or for the time-out.
      --workers_;
    }
  }
}

void Pool::worker(std::unique_ptr<Connection> conn) {
  // The connection is opened here, on the worker, never on the thread that submitted the job.
  Result<std::unique_ptr<Connection>> opened = Connection::open(options_.connect);
  std::unique_lock lock(mutex_);
  if (!opened.ok()) {
    // The job that asked for this connection gets the open error; later jobs may try again.
    --workers_;
    if (queue_.empty()) return;
    Job job = std::move(queue_.front().job);
    queue_.pop_front();
    lock.unlock();
    invoke_quietly(job, opened.error());
    return;
  }
  conn = std::move(opened).value();
  // Serials are never given twice, so the first connection's names this pool's database.
  if (database_serial_ == 0) database_serial_ = conn->serial();
  conn->database_serial_ = database_serial_;
  if (wal_keeper_) conn->on_commit_ = [keeper = wal_keeper_.get()] { keeper->committed(); };
  for (;;) {
    ++idle_;
    work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (stopping_) return;
    Job job = std::move(queue_.front().job);
    queue_.pop_front();
    lock.unlock();
    invoke_quietly(job, conn.get());
    // A job that left a transaction open must not hand it to the next one.
    if (conn->in_transaction()) (void)conn->execute_script("ROLLBACK");
    lock.lock();
  }
}

}  // namespace brevane::db
