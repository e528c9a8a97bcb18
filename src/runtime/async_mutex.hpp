#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <deque>
#include <mutex>
#include <utility>

#include "runtime/completion.hpp"

namespace brevane::runtime {

template <class T>
class AsyncMutex;

// Holds the lock of an AsyncMutex; the guarded value is reached only through it. Moving hands the
// lock over; destruction releases it, also while an exception unwinds.
template <class T>
class [[nodiscard]] AsyncGuard {
 public:
  AsyncGuard() = default;
  AsyncGuard(AsyncGuard&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
  AsyncGuard& operator=(AsyncGuard&& other) noexcept {
    if (this != &other) {
      release();
      mutex_ = std::exchange(other.mutex_, nullptr);
    }
    return *this;
  }
  AsyncGuard(const AsyncGuard&) = delete;
  AsyncGuard& operator=(const AsyncGuard&) = delete;
  ~AsyncGuard() { release(); }

  [[nodiscard]] bool owns_lock() const { return mutex_ != nullptr; }
  T& operator*() const { return mutex_->value_; }
  T* operator->() const { return &mutex_->value_; }

  // Releases the lock before the guard goes out of scope.
  void unlock() { release(); }

 private:
  friend class AsyncMutex<T>;
  explicit AsyncGuard(AsyncMutex<T>* mutex) : mutex_(mutex) {}
  void release() {
    if (mutex_ != nullptr) std::exchange(mutex_, nullptr)->unlock();
  }

  AsyncMutex<T>* mutex_ = nullptr;
};

// An asynchronous mutex that hands the lock to its waiters first come, first served: a locker that
// asked earlier is always served earlier, and nobody can barge in while others wait. Waiting never
// blocks a thread; the completion runs on the waiter's own executor.
template <class T>
class AsyncMutex {
 public:
  using Guard = AsyncGuard<T>;

  template <class... Args>
  explicit AsyncMutex(Args&&... args) : value_(std::forward<Args>(args)...) {}
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  // Joins the queue at once, when called (not when first awaited), and completes with the guard when
  // the lock is this caller's. `co_await m.lock()` or `m.lock(callback)`.
  template <class Token = boost::asio::use_awaitable_t<>>
  auto lock(Token&& token = {}) {
    return boost::asio::async_initiate<Token, void(Guard)>(
        [this](auto handler) {
          std::unique_lock lock(state_mutex_);
          auto pending = make_pending<void(Guard)>(std::move(handler));
          if (!locked_) {
            locked_ = true;
            lock.unlock();
            complete(std::move(pending));
            return;
          }
          waiters_.push_back(std::move(pending));
        },
        token);
  }

  // The lock without waiting, or an empty guard when somebody holds it or waits for it.
  Guard try_lock() {
    std::lock_guard lock(state_mutex_);
    if (locked_) return Guard();
    locked_ = true;
    return Guard(this);
  }

  // Lockers waiting now, not counting the holder (for tests and back-pressure figures).
  [[nodiscard]] std::size_t waiting() const {
    std::lock_guard lock(state_mutex_);
    return waiters_.size();
  }

 private:
  friend class AsyncGuard<T>;
  using Waiter = PendingCompletion<void(Guard)>;

  void complete(Waiter waiter) {
    // The guard travels with the completion, so a completion that is dropped unrun still unlocks.
    auto executor = waiter.executor;
    boost::asio::post(executor, [guard = Guard(this), handler = std::move(waiter.handler)]() mutable {
      std::move(handler)(std::move(guard));
    });
  }

  // The lock passes straight to the first waiter, so it never looks free while somebody waits.
  void unlock() {
    std::unique_lock lock(state_mutex_);
    if (waiters_.empty()) {
      locked_ = false;
      return;
    }
    Waiter next = std::move(waiters_.front());
    waiters_.pop_front();
    lock.unlock();
    complete(std::move(next));
  }

  mutable std::mutex state_mutex_;
  bool locked_ = false;
  std::deque<Waiter> waiters_;
  T value_;
};

}  // namespace brevane::runtime
