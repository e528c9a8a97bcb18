/*
 * One thread sleeps until commits_ differs from truncated_at_ and due_ has passed, then starts an
 * attempt whose answer comes back through finished(). Every change of that shared state notifies
 * wake_, and the loop then judges it afresh.
 */
#include "db/wal_keeper.hpp"

#include <utility>

namespace brevane::db {

WalKeeper::WalKeeper(std::chrono::milliseconds idle, std::chrono::milliseconds retry, Attempt attempt)
    : idle_(idle), retry_(retry), attempt_(std::move(attempt)), thread_([this] { run(); }) {}

WalKeeper::~WalKeeper() {
  stop();
}

void WalKeeper::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WalKeeper::committed() {
  std::lock_guard lock(mutex_);
  ++commits_;
  due_ = Clock::now() + idle_;
  wake_.notify_all();
}

void WalKeeper::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (attempting_ || commits_ == truncated_at_) {
      wake_.wait(lock);
      continue;
    }
    if (Clock::now() < due_) {
      // A copy: a commit moves the deadline while this waits.
      const auto due = due_;
      wake_.wait_until(lock, due);
      continue;
    }
    attempting_ = true;
    const std::uint64_t commits = commits_;
    lock.unlock();
    // Called unlocked, since the attempt may answer before it returns and finished() takes the
    // mutex.
    attempt_([this, commits](bool truncated) { finished(truncated, commits); });
    lock.lock();
  }
}

void WalKeeper::finished(bool truncated, std::uint64_t commits_at_start) {
  std::lock_guard lock(mutex_);
  attempting_ = false;
  if (truncated) {
    // Commits made during the attempt stay outstanding: started at 5 and now at 7, this stores 5,
    // so another attempt follows.
    truncated_at_ = commits_at_start;
  } else if (commits_ == commits_at_start) {
    due_ = Clock::now() + retry_;
  }
  wake_.notify_all();
}

}  // namespace brevane::db
