#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/completion.hpp"

namespace brevane::runtime {

namespace detail {

template <class T>
struct ChannelState {
  using SendDone = PendingCompletion<void(bool)>;
  using ReceiveDone = PendingCompletion<void(std::optional<T>)>;
  struct BlockedSend {
    T item;
    SendDone done;
  };

  explicit ChannelState(std::size_t cap) : capacity(cap) {}

  std::mutex mutex;
  const std::size_t capacity;
  std::deque<T> items;
  std::deque<BlockedSend> blocked;  // senders waiting for room, in arrival order
  std::optional<ReceiveDone> receiver_waiting;
  std::size_t senders = 0;
  bool receiver_alive = true;
};

}  // namespace detail

template <class T>
class Receiver;

// The sending end of a bounded channel. Copies are further senders; the channel reads as closed to
// the receiver once every sender is gone.
template <class T>
class Sender {
 public:
  Sender() = default;
  Sender(const Sender& other) : state_(other.state_) { add_sender(); }
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(const Sender& other) {
    if (this != &other) {
      drop();
      state_ = other.state_;
      add_sender();
    }
    return *this;
  }
  Sender& operator=(Sender&& other) noexcept {
    if (this != &other) {
      drop();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~Sender() { drop(); }

  enum class TrySend { sent, full, closed };

  // Puts the item in at once when there is room (it is then moved from); leaves it with the caller when
  // the channel is full or the receiver is gone. Cheaper than send() when the channel rarely fills.
  TrySend try_send(T& item) {
    if (!state_) return TrySend::closed;
    std::unique_lock lock(state_->mutex);
    if (!state_->receiver_alive) return TrySend::closed;
    if (state_->receiver_waiting) {
      auto receiver = std::move(*state_->receiver_waiting);
      state_->receiver_waiting.reset();
      lock.unlock();
      post_completion(std::move(receiver), std::optional<T>(std::move(item)));
      return TrySend::sent;
    }
    if (state_->items.size() >= state_->capacity || !state_->blocked.empty()) return TrySend::full;
    state_->items.push_back(std::move(item));
    return TrySend::sent;
  }

  // Completes with true once the item is in the channel, waiting while it is full; with false at
  // once when the receiver is gone (the item is then dropped).
  template <class Token = boost::asio::use_awaitable_t<>>
  auto send(T item, Token&& token = {}) {
    return boost::asio::async_initiate<Token, void(bool)>(
        [state = state_](auto completion, T value) {
          auto handler = make_pending<void(bool)>(std::move(completion));
          if (!state) return post_completion(std::move(handler), false);
          std::unique_lock lock(state->mutex);
          if (!state->receiver_alive) {
            lock.unlock();
            return post_completion(std::move(handler), false);
          }
          if (state->receiver_waiting) {
            auto receiver = std::move(*state->receiver_waiting);
            state->receiver_waiting.reset();
            lock.unlock();
            post_completion(std::move(receiver), std::optional<T>(std::move(value)));
            return post_completion(std::move(handler), true);
          }
          if (state->items.size() < state->capacity && state->blocked.empty()) {
            state->items.push_back(std::move(value));
            lock.unlock();
            return post_completion(std::move(handler), true);
          }
          state->blocked.push_back({std::move(value), std::move(handler)});
        },
        token, std::move(item));
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::size_t capacity);
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) { add_sender(); }

  void add_sender() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  void drop() {
    if (!state_) return;
    auto state = std::move(state_);
    std::unique_lock lock(state->mutex);
    if (--state->senders > 0 || !state->receiver_waiting) return;
    auto receiver = std::move(*state->receiver_waiting);
    state->receiver_waiting.reset();
    lock.unlock();
    post_completion(std::move(receiver), std::optional<T>());
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// The one receiving end. When it is destroyed, every waiting and later send fails at once.
template <class T>
class Receiver {
 public:
  Receiver() = default;
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // Completes with the next item in send order, or with nothing once the channel is empty and every
  // sender is gone. One receive at a time.
  template <class Token = boost::asio::use_awaitable_t<>>
  auto receive(Token&& token = {}) {
    return boost::asio::async_initiate<Token, void(std::optional<T>)>(
        [this](auto completion) {
          auto handler = make_pending<void(std::optional<T>)>(std::move(completion));
          std::unique_lock lock(state_->mutex);
          if (auto item = take_locked(lock)) return post_completion(std::move(handler), std::move(item));
          if (state_->senders == 0) {
            lock.unlock();
            return post_completion(std::move(handler), std::optional<T>());
          }
          state_->receiver_waiting.emplace(std::move(handler));
        },
        token);
  }

  // The next item if one is ready.
  std::optional<T> try_receive() {
    std::unique_lock lock(state_->mutex);
    return take_locked(lock);
  }

  // Items in the channel now, not counting senders that wait for room.
  [[nodiscard]] std::size_t size() const {
    std::lock_guard lock(state_->mutex);
    return state_->items.size();
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::size_t capacity);
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  // Takes the front item and lets the first blocked sender in; unlocks `lock` when it returns an item.
  std::optional<T> take_locked(std::unique_lock<std::mutex>& lock) {
    if (state_->items.empty() && state_->blocked.empty()) return std::nullopt;
    std::optional<typename detail::ChannelState<T>::SendDone> admitted;
    std::optional<T> item;
    if (state_->items.empty()) {
      // Capacity zero would leave the item with its sender; hand it over directly.
      item.emplace(std::move(state_->blocked.front().item));
      admitted.emplace(std::move(state_->blocked.front().done));
      state_->blocked.pop_front();
    } else {
      item.emplace(std::move(state_->items.front()));
      state_->items.pop_front();
      if (!state_->blocked.empty()) {
        state_->items.push_back(std::move(state_->blocked.front().item));
        admitted.emplace(std::move(state_->blocked.front().done));
        state_->blocked.pop_front();
      }
    }
    lock.unlock();
    if (admitted) post_completion(std::move(*admitted), true);
    return item;
  }

  void close() {
    if (!state_) return;
    auto state = std::move(state_);
    std::unique_lock lock(state->mutex);
    state->receiver_alive = false;
    state->items.clear();
    auto blocked = std::move(state->blocked);
    state->blocked.clear();
    lock.unlock();
    for (auto& b : blocked)
      post_completion(std::move(b.done), false);
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// A bounded multi-producer, single-consumer channel: sends wait while `capacity` items are queued.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace brevane::runtime
