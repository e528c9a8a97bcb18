#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace brevane::shell {

// What may become of an event of one name while it waits for its page, behind on its calls, when the same
// event is emitted again. Pure rules on the texts only, so that the shell need not know any payload's form.
struct EventJoiner {
  using Join = std::function<std::optional<std::string>(std::string_view waiting, std::string_view next)>;

  // Joins the payload of the last waiting event, as it was emitted, with the payload of the same event
  // emitted next, into one payload that means both in that order; nothing when the two must stay apart.
  // Empty: the event is never joined.
  Join join{};
  // The same, for a waiting payload that is itself the output of a join: its form is known, so only `next`
  // needs reading, where rereading the growing waiting payload at each join would cost quadratic time.
  // Empty: `join` serves.
  Join join_onto_joined{};
  // The event only asks the page to read the newest state: an event whose payload equals that of one still
  // waiting, anywhere in the queue, is dropped, as the one waiting reaches the page after it was emitted.
  bool idempotent_while_waiting = false;
};

// The joiners by event name; an event without one waits as it was emitted. Set and read on the main thread.
class EventJoiners {
 public:
  void set(std::string event, EventJoiner joiner) {
    joiners_.insert_or_assign(std::move(event), std::move(joiner));
  }
  [[nodiscard]] const EventJoiner* find(std::string_view event) const {
    auto it = joiners_.find(event);
    return it == joiners_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, EventJoiner, std::less<>> joiners_;
};

}  // namespace brevane::shell
