#include "shell/delivery_queue.hpp"

#include <utility>

namespace brevane::shell {

DeliveryQueue::DeliveryQueue(DeliveryLimits limits, const EventJoiners& joiners, Send send)
    : limits_(limits), joiners_(joiners), send_(std::move(send)) {}

void DeliveryQueue::push(std::string name, std::string payload) {
  if (waiting_.empty() && outstanding_ < limits_.calls) return send(Event{std::move(name), std::move(payload)});
  if (joined_with_last(name, payload)) return;
  waiting_.push_back(Event{std::move(name), std::move(payload)});
}

void DeliveryQueue::completed(std::int64_t generation) {
  if (generation != generation_ || outstanding_ == 0) return;
  --outstanding_;
  send_waiting();
}

void DeliveryQueue::reset() {
  ++generation_;
  outstanding_ = 0;
  waiting_.clear();
}

bool DeliveryQueue::joined_with_last(const std::string& name, const std::string& payload) {
  if (waiting_.empty()) return false;
  Event& last = waiting_.back();
  if (last.name != name) return false;
  if (static_cast<std::int64_t>(last.payload.size()) >= limits_.joined_bytes) return false;
  const EventJoiner* joiner = joiners_.find(name);
  if (joiner == nullptr) return false;
  auto joined = (*joiner)(last.payload, payload);
  if (!joined) return false;
  last.payload = std::move(*joined);
  return true;
}

void DeliveryQueue::send(const Event& event) {
  // Counted first, so that a completion reported from inside the send finds its call.
  ++outstanding_;
  send_(event, generation_);
}

void DeliveryQueue::send_waiting() {
  while (outstanding_ < limits_.calls && !waiting_.empty()) {
    // Off the queue before it is sent, so that whatever the send does next finds the next event first.
    Event next = std::move(waiting_.front());
    waiting_.pop_front();
    send(next);
  }
}

}  // namespace brevane::shell
