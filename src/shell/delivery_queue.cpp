/*
 * Limits how many events are in flight to a page and holds the rest in order. push sends, drops,
 * joins or queues an event; completed frees a place and sends what waits. With a limit of 4,
 * events 1 to 4 go out, 5 and 6 wait, and the first completion sends 5.
 */
#include "shell/delivery_queue.hpp"

#include <string_view>
#include <utility>

namespace brevane::shell {

DeliveryQueue::DeliveryQueue(DeliveryLimits limits, const EventJoiners& joiners, Send send)
    : limits_(limits), joiners_(joiners), send_(std::move(send)) {}

void DeliveryQueue::push(std::string name, std::string payload) {
  // An empty queue is required as well as a free place, or an event pushed from inside a send
  // could overtake those waiting.
  if (waiting_.empty() && outstanding_ < limits_.calls) return send(Event{std::move(name), std::move(payload)});
  const EventJoiner* joiner = joiners_.find(name);
  const bool idempotent = joiner != nullptr && joiner->idempotent_while_waiting;
  if (idempotent && idempotent_waiting_.contains(std::tuple<std::string_view, std::string_view>(name, payload)))
    return;
  if (joiner != nullptr && joined_with_last(*joiner, name, payload)) return;
  if (idempotent) idempotent_waiting_.emplace(name, payload);
  waiting_.push_back(Waiting{Event{std::move(name), std::move(payload)}, false, idempotent});
}

void DeliveryQueue::completed(std::int64_t generation) {
  // A late completion from before a reset must not free a place that belongs to the new page's
  // calls.
  if (generation != generation_ || outstanding_ == 0) return;
  --outstanding_;
  send_waiting();
}

void DeliveryQueue::reset() {
  ++generation_;
  outstanding_ = 0;
  waiting_.clear();
  idempotent_waiting_.clear();
}

bool DeliveryQueue::joined_with_last(const EventJoiner& joiner, const std::string& name,
                                     const std::string& payload) {
  if (waiting_.empty()) return false;
  // Only the last entry is tried, since joining an earlier one would move this event ahead of
  // those between.
  Waiting& last = waiting_.back();
  if (last.event.name != name) return false;
  if (static_cast<std::int64_t>(last.event.payload.size()) >= limits_.joined_bytes) return false;
  // A joiner without a separate function for already joined payloads uses its plain join for both.
  const EventJoiner::Join& join =
      last.joined && joiner.join_onto_joined ? joiner.join_onto_joined : joiner.join;
  if (!join) return false;
  auto joined = join(last.event.payload, payload);
  if (!joined) return false;
  // Must come before the payload changes, as the entry is found by its old text; it is entered
  // again below under the new one.
  forget_idempotent(last);
  last.event.payload = std::move(*joined);
  last.joined = true;
  if (last.idempotent) idempotent_waiting_.emplace(last.event.name, last.event.payload);
  return true;
}

void DeliveryQueue::send(const Event& event) {
  // Counted first, so that a completion reported from inside the send finds its call.
  ++outstanding_;
  send_(event, generation_);
}

void DeliveryQueue::send_waiting() {
  while (outstanding_ < limits_.calls && !waiting_.empty()) {
    // Off the queue before it is sent, so that whatever the send does next finds the next event first; and
    // no longer waiting, so that a repeat emitted from now on reaches the page after it.
    forget_idempotent(waiting_.front());
    Event next = std::move(waiting_.front().event);
    waiting_.pop_front();
    send(next);
  }
}

void DeliveryQueue::forget_idempotent(const Waiting& entry) {
  if (!entry.idempotent) return;
  auto it = idempotent_waiting_.find(
      std::tuple<std::string_view, std::string_view>(entry.event.name, entry.event.payload));
  // Erasing by iterator removes one entry; erasing by key would also remove those of equal events
  // still waiting.
  if (it != idempotent_waiting_.end()) idempotent_waiting_.erase(it);
}

}  // namespace brevane::shell
