#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstddef>
#include <deque>
#include <mutex>

#include "runtime/completion.hpp"

namespace brevane::runtime {

// A counting budget with first-come, first-served waiters: acquire(n) completes once n more units fit
// under the limit (or nothing is in use, so that one request larger than the limit still passes);
// release(n) gives units back. Bounds memory held by work that has been accepted but not done.
class AsyncBudget {
 public:
  explicit AsyncBudget(std::size_t limit) : limit_(limit) {}
  AsyncBudget(const AsyncBudget&) = delete;
  AsyncBudget& operator=(const AsyncBudget&) = delete;

  template <class Token = boost::asio::use_awaitable_t<>>
  auto acquire(std::size_t units, Token&& token = {}) {
    return boost::asio::async_initiate<Token, void()>(
        [this, units](auto handler) {
          auto pending = make_pending<void()>(std::move(handler));
          std::unique_lock lock(mutex_);
          if (waiters_.empty() && fits_locked(units)) {
            used_ += units;
            lock.unlock();
            return post_completion(std::move(pending));
          }
          waiters_.push_back({units, std::move(pending)});
        },
        token);
  }

  void release(std::size_t units) {
    std::deque<Waiter> admitted;
    {
      std::lock_guard lock(mutex_);
      used_ -= units < used_ ? units : used_;
      while (!waiters_.empty() && fits_locked(waiters_.front().units)) {
        used_ += waiters_.front().units;
        admitted.push_back(std::move(waiters_.front()));
        waiters_.pop_front();
      }
    }
    for (auto& w : admitted)
      post_completion(std::move(w.done));
  }

  [[nodiscard]] std::size_t in_use() const {
    std::lock_guard lock(mutex_);
    return used_;
  }

 private:
  struct Waiter {
    std::size_t units;
    PendingCompletion<void()> done;
  };

  [[nodiscard]] bool fits_locked(std::size_t units) const { return used_ == 0 || used_ + units <= limit_; }

  mutable std::mutex mutex_;
  const std::size_t limit_;
  std::size_t used_ = 0;
  std::deque<Waiter> waiters_;
};

}  // namespace brevane::runtime
