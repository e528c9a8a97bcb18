#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/ingest_records.hpp"

namespace brevane::services::ingest {

// One accepted POST /logs batch on its way to the store.
struct PendingBatch {
  std::string project_id;
  std::vector<IngestRecord> records;
  bool taken = false;  // set under the state's lock by the task that stores it
  // Set by that task once the store has answered: the records that could not be stored, and why.
  bool done = false;
  std::size_t lost = 0;
  std::string failure;
};

// Accepted batches in the order their tasks queued, so that the task that gets the state's lock first
// can store the batches waiting behind it in the same transaction.
class IngestQueue {
 public:
  void push(std::shared_ptr<PendingBatch> batch) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(batch));
  }

  // Takes queued batches from the front, at least one when any is queued, while their records stay
  // within `max_records`. Each taken batch is marked taken.
  std::vector<std::shared_ptr<PendingBatch>> take(std::size_t max_records) {
    std::vector<std::shared_ptr<PendingBatch>> out;
    std::size_t records = 0;
    std::lock_guard lock(mutex_);
    while (!queue_.empty()) {
      const std::size_t n = queue_.front()->records.size();
      if (!out.empty() && records + n > max_records) break;
      records += n;
      queue_.front()->taken = true;
      out.push_back(std::move(queue_.front()));
      queue_.pop_front();
    }
    return out;
  }

  // While storing fails for a reason that waiting does not cure, POST /logs reports it instead of 200.
  [[nodiscard]] bool storing_fails() const { return storing_fails_.load(std::memory_order_relaxed); }
  void set_storing_fails(bool fails) { storing_fails_.store(fails, std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::deque<std::shared_ptr<PendingBatch>> queue_;
  std::atomic<bool> storing_fails_{false};
};

}  // namespace brevane::services::ingest
