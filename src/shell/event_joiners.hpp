#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace brevane::shell {

// Joins the payload of an event waiting for its page with the payload of the same event emitted next, into
// one payload that means both in that order; nothing when the two must stay apart. Pure: it sees the texts
// only, so the shell need not know any payload's form.
using EventJoiner = std::function<std::optional<std::string>(std::string_view waiting, std::string_view next)>;

// The joiners by event name; an event without one is never joined. Set and read on the main thread.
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
