#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

#include <boost/asio/awaitable.hpp>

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

// Units of a budget held by one piece of work; given back when it ends, however it ends.
class [[nodiscard]] BudgetHold {
 public:
  BudgetHold() = default;
  // Takes over `units` already acquired from `budget`.
  BudgetHold(AsyncBudget& budget, std::size_t units) : budget_(&budget), units_(units) {}
  BudgetHold(BudgetHold&& other) noexcept
      : budget_(std::exchange(other.budget_, nullptr)), units_(std::exchange(other.units_, 0)) {}
  BudgetHold& operator=(BudgetHold&& other) noexcept {
    if (this != &other) {
      reset();
      budget_ = std::exchange(other.budget_, nullptr);
      units_ = std::exchange(other.units_, 0);
    }
    return *this;
  }
  BudgetHold(const BudgetHold&) = delete;
  BudgetHold& operator=(const BudgetHold&) = delete;
  ~BudgetHold() { reset(); }

  [[nodiscard]] std::size_t units() const { return units_; }
  // Gives back what is held beyond `units`.
  void shrink_to(std::size_t units) {
    if (budget_ == nullptr || units >= units_) return;
    budget_->release(units_ - units);
    units_ = units;
  }
  void reset() {
    if (budget_ != nullptr && units_ > 0) budget_->release(units_);
    budget_ = nullptr;
    units_ = 0;
  }

 private:
  AsyncBudget* budget_ = nullptr;
  std::size_t units_ = 0;
};

// Waits for `units` of the budget and holds them.
inline boost::asio::awaitable<BudgetHold> hold(AsyncBudget& budget, std::size_t units) {
  co_await budget.acquire(units);
  co_return BudgetHold(budget, units);
}

}  // namespace brevane::runtime
