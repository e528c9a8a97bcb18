#include "shell/delivery_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevane::shell {
namespace {

// Steps against one queue. `done` completes a call of the current page load, `done_from` one of an
// earlier load.
struct Step {
  enum Kind { push, done, done_from, reset } kind;
  const char* name = "";
  const char* payload = "";
  std::int64_t generation = 0;
};
Step push(const char* name, const char* payload) {
  return Step{Step::push, name, payload};
}
constexpr Step kDone{Step::done};
constexpr Step kReset{Step::reset};
Step done_from(std::int64_t generation) {
  return Step{Step::done_from, "", "", generation};
}

// A stand-in payload form for "batch": "<project>:<records>", joined as "<project>:<a>,<b>"; a payload
// "bad" joins with nothing.
EventJoiners test_joiners() {
  EventJoiners joiners;
  joiners.set("batch", [](std::string_view a, std::string_view b) -> std::optional<std::string> {
    const auto split = [](std::string_view p) { return p.substr(0, p.find(':')); };
    if (a == "bad" || b == "bad" || split(a) != split(b)) return std::nullopt;
    return std::string(a) + "," + std::string(b.substr(b.find(':') + 1));
  });
  return joiners;
}

struct Page {
  EventJoiners joiners = test_joiners();
  std::vector<std::string> sent;  // "<name> <payload> @<generation>"
  DeliveryQueue queue;

  explicit Page(DeliveryLimits limits)
      : queue(limits, joiners, [this](const DeliveryQueue::Event& e, std::int64_t generation) {
          sent.push_back(e.name + " " + e.payload + " @" + std::to_string(generation));
        }) {}

  void apply(const Step& step) {
    switch (step.kind) {
      case Step::push:
        return queue.push(step.name, step.payload);
      case Step::done:
        return queue.completed(queue.generation());
      case Step::done_from:
        return queue.completed(step.generation);
      case Step::reset:
        return queue.reset();
    }
  }
};

TEST(DeliveryQueue, BoundsTheCallsKeepsTheOrderAndJoinsOnlyTheLastWaitingEntry) {
  struct Case {
    const char* what;
    DeliveryLimits limits;
    std::vector<Step> steps;
    std::vector<std::string> sent;
    std::int64_t outstanding;
    std::int64_t waiting;
  };
  const DeliveryLimits two{.calls = 2};
  const DeliveryLimits one{.calls = 1};
  const Case cases[] = {
      {"under the limit every event goes at once",
       two,
       {push("a", "1"), push("b", "2")},
       {"a 1 @0", "b 2 @0"},
       2,
       0},
      {"at the limit the rest wait",
       two,
       {push("a", "1"), push("b", "2"), push("c", "3"), push("d", "4")},
       {"a 1 @0", "b 2 @0"},
       2,
       2},
      {"each completion sends the next, in order",
       two,
       {push("a", "1"), push("b", "2"), push("c", "3"), push("d", "4"), kDone, kDone, kDone, kDone, kDone},
       {"a 1 @0", "b 2 @0", "c 3 @0", "d 4 @0"},
       0,
       0},
      {"an event pushed after a completion goes behind those waiting",
       one,
       {push("a", "1"), push("b", "2"), kDone, push("c", "3"), kDone},
       {"a 1 @0", "b 2 @0", "c 3 @0"},
       1,
       0},
      {"waiting batches of one project become one",
       one,
       {push("x", "0"), push("batch", "p:1"), push("batch", "p:2"), push("batch", "p:3"), kDone},
       {"x 0 @0", "batch p:1,2,3 @0"},
       1,
       0},
      {"a batch already sent is never joined",
       one,
       {push("batch", "p:1"), push("batch", "p:2"), kDone},
       {"batch p:1 @0", "batch p:2 @0"},
       1,
       0},
      {"another project's batch starts a new entry",
       one,
       {push("x", "0"), push("batch", "p:1"), push("batch", "q:2"), push("batch", "p:3"), kDone, kDone, kDone},
       {"x 0 @0", "batch p:1 @0", "batch q:2 @0", "batch p:3 @0"},
       1,
       0},
      {"a batch is never moved across another event",
       one,
       {push("x", "0"), push("batch", "p:1"), push("y", "1"), push("batch", "p:2"), kDone, kDone, kDone},
       {"x 0 @0", "batch p:1 @0", "y 1 @0", "batch p:2 @0"},
       1,
       0},
      {"an event without a joiner is never joined",
       one,
       {push("x", "0"), push("y", "1"), push("y", "2"), kDone, kDone},
       {"x 0 @0", "y 1 @0", "y 2 @0"},
       1,
       0},
      {"a join the joiner refuses leaves both",
       one,
       {push("x", "0"), push("batch", "p:1"), push("batch", "bad"), push("batch", "p:2"), kDone, kDone, kDone},
       {"x 0 @0", "batch p:1 @0", "batch bad @0", "batch p:2 @0"},
       1,
       0},
      {"a waiting payload at the size limit takes no more",
       {.calls = 1, .joined_bytes = 6},
       {push("x", "0"), push("batch", "p:1"), push("batch", "p:2"), push("batch", "p:3"), push("batch", "p:4"),
        kDone, kDone},
       {"x 0 @0", "batch p:1,2,3 @0", "batch p:4 @0"},
       1,
       0},
      {"a reset drops the outstanding calls and what waits",
       one,
       {push("a", "1"), push("b", "2"), kReset, push("c", "3")},
       {"a 1 @0", "c 3 @1"},
       1,
       0},
      {"completions from before a reset count for nothing",
       two,
       {push("a", "1"), push("b", "2"), kReset, push("c", "3"), push("d", "4"), push("e", "5"), done_from(0),
        done_from(0), push("f", "6"), kDone},
       {"a 1 @0", "b 2 @0", "c 3 @1", "d 4 @1", "e 5 @1"},
       2,
       1},
      {"a completion with nothing outstanding counts for nothing",
       one,
       {kDone, push("a", "1"), push("b", "2")},
       {"a 1 @0"},
       1,
       1},
  };
  for (const auto& c : cases) {
    Page run(c.limits);
    for (const auto& step : c.steps)
      run.apply(step);
    EXPECT_EQ(run.sent, c.sent) << c.what;
    EXPECT_EQ(run.queue.outstanding(), c.outstanding) << c.what;
    EXPECT_EQ(run.queue.waiting(), c.waiting) << c.what;
  }
}

TEST(DeliveryQueue, ACallThatCompletesInsideItsSendKeepsTheOrder) {
  EventJoiners joiners;
  std::vector<std::string> sent;
  DeliveryQueue* self = nullptr;
  DeliveryQueue queue({.calls = 1}, joiners, [&](const DeliveryQueue::Event& e, std::int64_t generation) {
    sent.push_back(e.payload);
    // The first call completes at once, inside its send; the others stay outstanding.
    if (e.payload == "1") self->completed(generation);
  });
  self = &queue;
  queue.push("a", "1");
  queue.push("a", "2");
  queue.push("a", "3");
  EXPECT_EQ(sent, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(queue.outstanding(), 1);
  EXPECT_EQ(queue.waiting(), 1);
  queue.completed(queue.generation());
  EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace brevane::shell
