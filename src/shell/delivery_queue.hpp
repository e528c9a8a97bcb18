#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "shell/event_joiners.hpp"

namespace brevane::shell {

struct DeliveryLimits {
  // Dispatch calls sent to the page and not yet completed, at the most. A few keep the page's main
  // thread fed between its own tasks; more would only wait inside WebKit, where nothing can join them.
  std::int64_t calls = 4;
  // A waiting payload this large takes no further joins: each join copies it, and the page takes one payload
  // in one task.
  std::int64_t joined_bytes = std::int64_t{1} << 20;
};

// The events on their way to one page. While fewer than `limits.calls` calls are outstanding an event is
// sent at once; otherwise it waits here, and each completion sends the next in order. An event that waits
// may be joined with the last waiting one, when that is the same event and its joiner agrees, or dropped
// when its event is idempotent while waiting and an equal one waits; events never pass one another. Free
// of GTK: the window gives it the send and reports the completions.
// Used on one thread only (the window's, the main thread).
class DeliveryQueue {
 public:
  struct Event {
    std::string name;
    std::string payload;
  };
  // Sends one event to the page as a call of the page load `generation`; the call's completion, with or
  // without an error, comes back as completed(generation).
  using Send = std::function<void(const Event& event, std::int64_t generation)>;

  // `joiners` outlives the queue (the shell's, read at each join).
  DeliveryQueue(DeliveryLimits limits, const EventJoiners& joiners, Send send);

  void push(std::string name, std::string payload);
  // One call of `generation` completed; a call of an earlier page load counts for nothing.
  void completed(std::int64_t generation);
  // The page is gone (reloaded, navigated, or its process ended): its outstanding calls will never count,
  // and the events waiting for it are dropped, as they would have reached it alone.
  void reset();

  [[nodiscard]] std::int64_t outstanding() const { return outstanding_; }
  [[nodiscard]] std::int64_t waiting() const { return static_cast<std::int64_t>(waiting_.size()); }
  [[nodiscard]] std::int64_t generation() const { return generation_; }

 private:
  struct Waiting {
    Event event;
    bool joined = false;      // the payload is a join's output
    bool idempotent = false;  // counted in idempotent_waiting_
  };

  [[nodiscard]] bool joined_with_last(const EventJoiner& joiner, const std::string& name,
                                      const std::string& payload);
  void send(const Event& event);
  void send_waiting();
  void forget_idempotent(const Waiting& entry);

  DeliveryLimits limits_;
  const EventJoiners& joiners_;
  Send send_;
  std::deque<Waiting> waiting_;
  // The name and payload of each idempotent event waiting, so that a repeat is found without a walk of the
  // queue. A multiset, as a join may make two waiting payloads equal.
  std::multiset<std::tuple<std::string, std::string>, std::less<>> idempotent_waiting_;
  std::int64_t outstanding_ = 0;
  std::int64_t generation_ = 0;
};

}  // namespace brevane::shell
