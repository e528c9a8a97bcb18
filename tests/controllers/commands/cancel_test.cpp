/*
 * Cancels database reads while they run and checks that just the intended one stops. HeldSearch
 * replaces SQLite's LIKE so that a read pauses inside its statement and signals the test; the test
 * then cancels a call or closes a window, lets the statement go on, and examines the answer that
 * send delivers through a future. A read is known by its window and call id together, so the same
 * id cancelled from another window has no effect. The order is fixed: install the function, set
 * hold, send, wait for started, stop, release.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "controllers/commands/dispatcher.hpp"
#include "db/cancellation.hpp"
#include "support/command_fixture.hpp"

namespace brevane::commands {
namespace {

using namespace std::chrono_literals;
using testing::answer_text;
using testing::CommandFixture;

// Long enough for a test that hangs to fail instead; a cancelled statement ends in microseconds.
constexpr auto kHangGuard = 20s;

// The message search's LIKE, replaced on every connection of the pool: it matches messages holding "held",
// and while `hold` is set its first call waits for `release`, so a read is held on purpose in its statement.
struct HeldSearch {
  std::atomic<bool> hold{false};
  std::promise<void> started;
  // Must be assigned before hold is set, since a worker thread waits on it.
  std::shared_future<void> release;
  // Set by the first held call and not reset, so later calls, including those of the second read,
  // pass straight through. It also keeps started from being set twice, which would throw.
  std::atomic<bool> waited{false};

  static void like(sqlite3_context* context, int, sqlite3_value** argv) {
    auto* self = static_cast<HeldSearch*>(sqlite3_user_data(context));
    if (self->hold && !self->waited.exchange(true)) {
      self->started.set_value();
      self->release.wait();
    }
    // SQLite passes the pattern as argv[0] and the searched text as argv[1]. The pattern is
    // ignored, and a NULL message gives no match.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(context,
                       text != nullptr && std::string_view(text).find("held") != std::string_view::npos);
  }

  void install(db::Pool& pool) {
    // As many jobs as connections, each waiting for the others: every connection gets the function.
    const auto n = static_cast<std::ptrdiff_t>(pool.options().max_connections);
    // Declared before jobs so that it is destroyed after them: a future from std::async waits for
    // its thread on destruction, so an early return from the ASSERT below cannot leave a thread
    // using a dead barrier.
    std::barrier all(n);
    std::vector<std::future<Status>> jobs;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      // The async policy is needed: deferred jobs would run one by one in get(), and with several
      // connections the first would wait at the barrier forever.
      jobs.push_back(std::async(std::launch::async, [&] {
        return pool.run([&](db::Connection& conn) -> Status {
          all.arrive_and_wait();
          sqlite3_create_function(conn.handle(), "like", 2, SQLITE_UTF8, this, like, nullptr, nullptr);
          return {};
        });
      }));
    }
    for (auto& job : jobs)
      ASSERT_TRUE(job.get().ok());
  }
};

// A call as the page of `label` sends a read it may cancel; the answer arrives from a worker thread.
std::future<Result<std::string>> send(CommandFixture& f, const std::string& label, const std::string& name,
                                      const std::string& args, const std::string& call_id) {
  // Shared with the callback, which may run after send has returned, so the promise lives until
  // the answer is set.
  auto answer = std::make_shared<std::promise<Result<std::string>>>();
  auto future = answer->get_future();
  shell::CommandCall call{label, name, args,
                          [answer](Result<std::string> result) { answer->set_value(std::move(result)); },
                          call_id};
  f.dispatcher->handle(std::move(call));
  return future;
}

TEST(CancelCall, AWindowStopsItsOwnHeldReadAndTheNextReadRuns) {
  struct Case {
    const char* what;
    std::function<void(CommandFixture&)> stop;
    // True when the held read must end with kReadCancelled, false when it must finish undisturbed.
    bool stops;
  };
  const std::vector<Case> cases{
      {"cancel_call from the calling window",
       [](CommandFixture& f) { EXPECT_EQ(answer_text(f.call("cancel_call", R"({"callId":"k-1"})")), "true"); },
       true},
      {"the calling window closed", [](CommandFixture& f) { f.dispatcher->window_closed("main"); }, true},
      {"cancel_call from another window",
       [](CommandFixture& f) {
         EXPECT_EQ(answer_text(f.call("cancel_call", R"({"callId":"k-1"})", "settings")), "false");
       },
       false},
      {"another window closed", [](CommandFixture& f) { f.dispatcher->window_closed("settings"); }, false},
      {"a cancel naming another call",
       [](CommandFixture& f) { EXPECT_EQ(answer_text(f.call("cancel_call", R"({"callId":"k-2"})")), "false"); },
       false},
  };
  const std::string search = R"({"projectId":"web","filterConfig":{"messageSearch":"held"}})";
  // The count has one known answer, as 3000 messages holding "held" are inserted. For get_logs the
  // expected text is empty, and just its success is checked.
  for (const auto& [command, args, full] : {
           std::tuple{"get_logs", R"({"params":)" + search + "}", std::string()},
           std::tuple{"get_log_count", R"({"params":)" + search + "}", std::string("3000")},
       }) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(command) + ", " + c.what);
      CommandFixture f;
      f.store.exec(
          "INSERT INTO logs (project_id, bucket_id, level, message, timestamp) WITH RECURSIVE n(x) AS "
          "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) SELECT 'web', 'web:frontend', 'info', "
          "'held ' || x, 10000 + x FROM n");
      HeldSearch held;
      std::promise<void> release;
      held.release = release.get_future().share();
      held.install(*f.store.pool);
      held.hold = true;

      auto answer = send(f, "main", command, args, "k-1");
      // From here the read is inside its statement, so the stop meets a running query and not one
      // still queued or already done.
      held.started.get_future().wait();
      c.stop(f);
      // A cancelled read needs this too, because like() is blocked in wait() and does not notice
      // the cancel by itself.
      release.set_value();
      ASSERT_EQ(answer.wait_for(kHangGuard), std::future_status::ready) << "no answer";
      const auto got = answer.get();
      if (c.stops) {
        EXPECT_EQ(answer_text(got), std::string("error: ") + db::kReadCancelled);
      } else {
        ASSERT_TRUE(got.ok()) << answer_text(got);
        if (!full.empty()) {
          EXPECT_EQ(*got, full);
        }
      }

      // The next read of the same window, under the same id, runs to its end.
      auto next = send(f, "main", command, args, "k-1");
      // A cancel or window close that lingered past its own read would show up here as an error.
      ASSERT_EQ(next.wait_for(kHangGuard), std::future_status::ready) << "the next read did not run";
      const auto again = next.get();
      ASSERT_TRUE(again.ok()) << answer_text(again);
      if (!full.empty()) {
        EXPECT_EQ(*again, full);
      }
    }
  }
}

TEST(CancelCall, ACallThatAnsweredOrNamedNoIdCannotBeCancelled) {
  CommandFixture f;
  const std::string args = R"({"params":{"projectId":"web"}})";
  // get() waits for the answer, so the call is over before the cancel below names its id.
  ASSERT_TRUE(send(f, "main", "get_log_count", args, "done-1").get().ok());
  ASSERT_TRUE(send(f, "main", "get_log_count", args, "").get().ok());
  for (const char* cancel : {R"({"callId":"done-1"})", R"({"callId":""})"})
    EXPECT_EQ(answer_text(f.call("cancel_call", cancel)), "false") << cancel;
  // Leaving the key out is an argument error, unlike an id that matches nothing, which answers
  // false.
  EXPECT_EQ(answer_text(f.call("cancel_call", "{}")),
            "error: invalid args `callId` for command `cancel_call`: command cancel_call missing required key "
            "callId");
}

}  // namespace
}  // namespace brevane::commands
