#include "db/jobs_in_flight.hpp"

namespace brevane::db {

std::shared_ptr<void> JobsInFlight::track(boost::asio::execution_context& context) {
  auto& jobs = boost::asio::use_service<JobsInFlight>(context);
  {
    std::lock_guard lock(jobs.mutex_);
    ++jobs.running_;
  }
  // Should the control block fail to allocate, the deleter runs at once and the count stays right.
  return std::shared_ptr<void>(nullptr, [&jobs](void*) { jobs.finished(); });
}

void JobsInFlight::finished() {
  // Notified under the lock: the waiter may destroy this as soon as it has the lock back.
  std::lock_guard lock(mutex_);
  if (--running_ == 0) none_left_.notify_all();
}

void JobsInFlight::shutdown() {
  std::unique_lock lock(mutex_);
  none_left_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace brevane::db
