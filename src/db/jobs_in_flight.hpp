#pragma once

#include <boost/asio/execution_context.hpp>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace brevane::db {

// Counts the database jobs started for one execution context (an io_context) whose completion is still
// to be handed to it. When the context is destroyed it first waits here for them, before its pending
// handlers are destroyed: a job still in the pool would otherwise post to, or drop a handler of, a
// context that is gone. Its owner stops the context's threads first, so that no new job starts.
class JobsInFlight : public boost::asio::execution_context::service {
 public:
  using key_type = JobsInFlight;
  static inline boost::asio::execution_context::id id;

  explicit JobsInFlight(boost::asio::execution_context& context) : service(context) {}

  // Counts one job of `context` until the returned ticket and all its copies are gone.
  [[nodiscard]] static std::shared_ptr<void> track(boost::asio::execution_context& context);

 private:
  void shutdown() override;
  void finished();

  std::mutex mutex_;
  std::condition_variable none_left_;
  std::size_t running_ = 0;
};

}  // namespace brevane::db
