/*
 * Drives DeliveryQueue through scripted pushes, completions and resets, and compares what it sent,
 * how many calls are outstanding and how many events wait. Page owns a queue and records each send
 * as one line of text, so a whole run can be compared as a list. A sent event stays outstanding
 * until completed is called with the current generation or the queue is reset, so the steps decide
 * when waiting events go out. The last two tests cover a long run of events on a stuck page and a
 * completion made from inside a send.
 */
#include "shell/delivery_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevane::shell {
namespace {

// Steps against one queue. `done` completes a call of the current page load, `done_from` one of an
// earlier load.
struct Step {
  enum Kind { push, done, done_from, reset } kind;
  std::string name;
  std::string payload;
  // Read for done_from alone; done takes the queue's current generation when the step is applied.
  std::int64_t generation = 0;
};
Step push(std::string name, std::string payload) {
  return Step{Step::push, std::move(name), std::move(payload)};
}
const Step kDone{Step::done, "", ""};
const Step kReset{Step::reset, "", ""};
Step done_from(std::int64_t generation) {
  return Step{Step::done_from, "", "", generation};
}

// A stand-in payload form for "batch": "<project>:<records>", joined as "<project>:<a>,<b>" by `join` and as
// "<project>:<a>;<b>" onto a join's output, so that what is sent shows which was used; a payload with a "!"
// is malformed, which only `join` finds in the waiting payload. "tags" is idempotent while waiting, "both"
// joins as "batch" does (`join` alone) and is idempotent too.
EventJoiners test_joiners() {
  const auto joiner = [](bool check_waiting, char separator) {
    // Captures by value, because the returned function is stored in the joiners and outlives this
    // call's parameters.
    return [=](std::string_view a, std::string_view b) -> std::optional<std::string> {
      const auto project = [](std::string_view p) { return p.substr(0, p.find(':')); };
      const auto bad = [](std::string_view p) { return p.find('!') != std::string_view::npos; };
      // With check_waiting off, a malformed a goes unnoticed. That suits a payload that came out
      // of join, whose parts were checked on the way in; one still as it was pushed, such as
      // "p:1!", has to go through join to be refused.
      if ((check_waiting && bad(a)) || bad(b) || project(a) != project(b)) return std::nullopt;
      // The project is dropped from b: "p:1" and "p:2" give "p:1,2" with a comma, and adding "p:3"
      // with a semicolon gives "p:1,2;3".
      return std::string(a) + separator + std::string(b.substr(b.find(':') + 1));
    };
  };
  EventJoiners joiners;
  joiners.set("batch", EventJoiner{.join = joiner(true, ','), .join_onto_joined = joiner(false, ';')});
  joiners.set("tags", EventJoiner{.idempotent_while_waiting = true});
  // With no join_onto_joined set, the third and later payloads go through join again, so three of
  // them end as "p:1,2,3" with commas throughout.
  joiners.set("both", EventJoiner{.join = joiner(true, ','), .idempotent_while_waiting = true});
  return joiners;
}

// The queue is declared last because its constructor takes joiners and its callback writes to
// sent. The callback holds this, so a Page has to stay where it was built.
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
        // Asks for the generation at this moment, so after a reset this step completes a call of
        // the new load.
        return queue.completed(queue.generation());
      case Step::done_from:
        return queue.completed(step.generation);
      case Step::reset:
        return queue.reset();
    }
  }
};

// Joining looks at the last waiting entry alone, while a repeat is sought among all that wait. So
// "batch p:1", "y 1", "batch p:2" stay three entries, but a second "tags p" is dropped even with
// other events queued after the first.
TEST(DeliveryQueue, BoundsTheCallsKeepsTheOrderJoinsTheLastWaitingEntryAndDropsWaitingRepeats) {
  struct Case {
    const char* what;
    // With joined_bytes at 6, "p:1,2" has 5 bytes and still takes a record, becoming "p:1,2;3"
    // with 7, which takes no more. The limit is held against the waiting payload before a join, so
    // the result may pass it.
    DeliveryLimits limits;
    std::vector<Step> steps;
    std::vector<std::string> sent;
    // Extra completions must not take this below zero: four events followed by five completions
    // end at 0, and a completion before the first push leaves room for one call, not two.
    std::int64_t outstanding;
    std::int64_t waiting;
  };
  // In the case of late completions, c and d fill both calls after the reset and e waits. The two
  // completions from generation 0 free nothing, so f waits too; the one current completion then
  // sends e, leaving two outstanding and one waiting.
  const DeliveryLimits two{.calls = 2};
  // With a single call the first push goes out at once and holds back the rest, which is why many
  // cases begin with an "x" event.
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
      {"waiting batches of one project become one, joined onto the join's output from the second on",
       one,
       {push("x", "0"), push("batch", "p:1"), push("batch", "p:2"), push("batch", "p:3"), push("batch", "p:4"),
        kDone},
       {"x 0 @0", "batch p:1,2;3;4 @0"},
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
       {push("x", "0"), push("batch", "p:1"), push("batch", "p:!"), push("batch", "p:2"), kDone, kDone, kDone},
       {"x 0 @0", "batch p:1 @0", "batch p:! @0", "batch p:2 @0"},
       1,
       0},
      {"a waiting payload as it was emitted is checked whole",
       one,
       {push("x", "0"), push("batch", "p:1!"), push("batch", "p:2"), kDone, kDone},
       {"x 0 @0", "batch p:1! @0", "batch p:2 @0"},
       1,
       0},
      {"a waiting payload at the size limit takes no more",
       {.calls = 1, .joined_bytes = 6},
       {push("x", "0"), push("batch", "p:1"), push("batch", "p:2"), push("batch", "p:3"), push("batch", "p:4"),
        kDone, kDone},
       {"x 0 @0", "batch p:1,2;3 @0", "batch p:4 @0"},
       1,
       0},
      {"a repeat of a waiting idempotent event is dropped, wherever it waits",
       one,
       {push("x", "0"), push("tags", "p"), push("batch", "p:1"), push("y", "0"), push("tags", "p"),
        push("tags", "p"), kDone, kDone, kDone},
       {"x 0 @0", "tags p @0", "batch p:1 @0", "y 0 @0"},
       1,
       0},
      {"an idempotent event with another payload waits",
       one,
       {push("x", "0"), push("tags", "p"), push("tags", "q"), push("tags", "p"), kDone, kDone},
       {"x 0 @0", "tags p @0", "tags q @0"},
       1,
       0},
      {"a repeat of an idempotent event already sent waits",
       one,
       {push("tags", "p"), push("tags", "p"), kDone},
       {"tags p @0", "tags p @0"},
       1,
       0},
      {"once the waiting one is sent, a repeat waits again",
       one,
       {push("x", "0"), push("tags", "p"), kDone, push("tags", "p"), kDone},
       {"x 0 @0", "tags p @0", "tags p @0"},
       1,
       0},
      {"repeats of an event not idempotent all wait",
       one,
       {push("x", "0"), push("y", "1"), push("y", "1"), kDone, kDone},
       {"x 0 @0", "y 1 @0", "y 1 @0"},
       1,
       0},
      {"with the repeats of the first waiting tags event dropped, the batches after it join",
       one,
       {push("x", "0"), push("batch", "p:1"), push("tags", "p"), push("tags", "p"), push("batch", "p:2"),
        push("tags", "p"), push("batch", "p:3"), push("tags", "p"), kDone, kDone, kDone},
       {"x 0 @0", "batch p:1 @0", "tags p @0", "batch p:2,3 @0"},
       1,
       0},
      {"an idempotent event is compared with the waiting payloads as joined",
       one,
       {push("x", "0"), push("both", "p:1"), push("both", "p:2"), push("both", "p:3"), push("y", "0"),
        push("both", "p:1,2,3"), push("both", "p:1"), kDone, kDone, kDone},
       {"x 0 @0", "both p:1,2,3 @0", "y 0 @0", "both p:1 @0"},
       1,
       0},
      {"a reset drops the outstanding calls and what waits",
       one,
       {push("a", "1"), push("b", "2"), kReset, push("c", "3")},
       {"a 1 @0", "c 3 @1"},
       1,
       0},
      {"after a reset nothing waits to drop a repeat",
       one,
       {push("x", "0"), push("tags", "p"), kReset, push("x", "1"), push("tags", "p"), kDone},
       {"x 0 @0", "x 1 @1", "tags p @1"},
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
    // A new queue for each case, so no generation or waiting event carries over.
    Page run(c.limits);
    for (const auto& step : c.steps)
      run.apply(step);
    EXPECT_EQ(run.sent, c.sent) << c.what;
    EXPECT_EQ(run.queue.outstanding(), c.outstanding) << c.what;
    EXPECT_EQ(run.queue.waiting(), c.waiting) << c.what;
  }
}

// A page stuck on its calls while records stream in, each batch followed by tag events of its project (as
// when every record brings a tag value of its own): what waits stays a few entries, and once the page
// answers every record arrives in order, with a tags event after the stuck time.
TEST(DeliveryQueue, BatchesAmongRepeatedTagEventsWaitInAFewEntries) {
  constexpr int kBatches = 200;
  // Default limits, so the checks below bound the counts instead of naming exact ones.
  Page run(DeliveryLimits{});
  for (int n = 1; n <= kBatches; ++n) {
    run.apply(push("batch", "p:" + std::to_string(n)));
    for (int i = 0; i < 5; ++i)
      run.apply(push("tags", "p"));
  }
  // At most a batch, one tags event and a second batch that gathers the later records.
  EXPECT_LE(run.queue.waiting(), 3);
  // Marks where the sends after the stuck time begin. It is signed because it is added to an
  // iterator below.
  const auto sent_while_stuck = static_cast<std::ptrdiff_t>(run.sent.size());
  // A completion that sends a waiting event leaves the count unchanged, so it reaches zero only
  // when nothing waits any more.
  while (run.queue.outstanding() > 0)
    run.apply(kDone);

  std::vector<int> records;
  for (const auto& sent : run.sent) {
    if (!sent.starts_with("batch p:")) continue;
    std::string_view list(sent);
    // Cuts the 8 characters of "batch p:" and the generation at the end: "batch p:1,2;3 @0" leaves
    // "1,2;3".
    list = list.substr(8, list.rfind(" @") - 8);
    for (std::size_t at = 0; at <= list.size();) {
      // After the last separator the search returns npos, which min turns into the list's length.
      // For "1,2;3" the loop starts at 0, 2 and 4, then at becomes 6 and ends it.
      const auto end = std::min(list.find_first_of(",;", at), list.size());
      records.push_back(std::stoi(std::string(list.substr(at, end - at))));
      at = end + 1;
    }
  }
  std::vector<int> expected(kBatches);
  std::iota(expected.begin(), expected.end(), 1);
  // Equal to 1 to 200 in sequence, so no record was lost, doubled or moved by the joins.
  EXPECT_EQ(records, expected);
  EXPECT_LE(run.sent.size(), 8u);
  // Searches only the later sends, since a tags event sent before the page got stuck would prove
  // nothing about those that waited.
  EXPECT_NE(std::find(run.sent.begin() + sent_while_stuck, run.sent.end(), "tags p @0"), run.sent.end());
}

TEST(DeliveryQueue, ACallThatCompletesInsideItsSendKeepsTheOrder) {
  EventJoiners joiners;
  std::vector<std::string> sent;
  // The callback needs the queue it is being passed to, so it goes through this pointer, which has
  // to be set before the first push.
  DeliveryQueue* self = nullptr;
  DeliveryQueue queue({.calls = 1}, joiners, [&](const DeliveryQueue::Event& e, std::int64_t generation) {
    // Recorded before completing, so anything sent from within completed would be listed after
    // this event.
    sent.push_back(e.payload);
    // The first call completes at once, inside its send; the others stay outstanding.
    if (e.payload == "1") self->completed(generation);
  });
  self = &queue;
  queue.push("a", "1");
  queue.push("a", "2");
  queue.push("a", "3");
  // The first call has already freed its place when "2" is pushed, so "2" goes out at once; it
  // stays outstanding and "3" waits.
  EXPECT_EQ(sent, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(queue.outstanding(), 1);
  EXPECT_EQ(queue.waiting(), 1);
  queue.completed(queue.generation());
  EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace brevane::shell
