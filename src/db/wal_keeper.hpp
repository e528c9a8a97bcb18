#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace brevane::db {

// Keeps a database's write-ahead log small while nothing writes. SQLite's own checkpoints run after commits
// and are PASSIVE: a reader holding an older snapshot stops them short, and while any reader still reads
// frames of the log the next writer cannot start it again from its beginning, so under steady reads the
// log grows, and it never shrinks below the largest it has been but at a truncating checkpoint. Once no
// commit has come for `idle` the keeper truncates the log; the attempt never waits for readers (it would
// hold up the writers meanwhile): when one still reads the log's frames it tries again `retry` later, and
// from the first attempt on new readers read the database file alone, so only the reads already running
// can delay it.
class WalKeeper {
 public:
  // Starts one attempt on a connection of the database, which calls `done` with whether it truncated the log.
  using Done = std::function<void(bool truncated)>;
  using Attempt = std::function<void(Done done)>;

  WalKeeper(std::chrono::milliseconds idle, std::chrono::milliseconds retry, Attempt attempt);
  ~WalKeeper();
  WalKeeper(const WalKeeper&) = delete;
  WalKeeper& operator=(const WalKeeper&) = delete;

  // A transaction of the database has committed to the log.
  void committed();
  // No attempt starts after it returns; one already started may still call its `done`.
  void stop();

 private:
  using Clock = std::chrono::steady_clock;
  void run();
  void finished(bool truncated, std::uint64_t commits_at_start);

  const std::chrono::milliseconds idle_;
  const std::chrono::milliseconds retry_;
  const Attempt attempt_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t commits_ = 0;       // every commit seen
  std::uint64_t truncated_at_ = 0;  // commits_ when the log was last found truncated
  Clock::time_point due_{};         // the next attempt, once the log holds commits
  bool attempting_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace brevane::db
