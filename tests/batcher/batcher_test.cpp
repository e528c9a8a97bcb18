/*
 * Tests the log batcher from a record sent into its channel to the event that the headless shell
 * collects. ManualBatcher runs the loop on an io_context polled by the test, with a clock the test
 * moves, so that a flush by count and a flush by tick can be told apart without sleeping. The last
 * test uses a real runtime and clock and polls with a time limit. Collected events pile up until
 * the shell is cleared, which is how a test starts a new phase.
 */
#include "batcher/batcher.hpp"

#include "batcher/batch_loop.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <boost/asio/basic_waitable_timer.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <thread>

#include "doubles/headless_shell.hpp"
#include "runtime/io_runtime.hpp"

namespace brevane::batcher {
namespace {

using Item = services::LogBatchItem;

Item item(const std::string& project, std::int64_t id) {
  Item i;
  i.project_id = project;
  i.entry.id = id;
  i.entry.project_id = project;
  i.entry.bucket = "b";
  i.entry.level = "info";
  i.entry.message = "m" + std::to_string(id);
  return i;
}

struct Batch {
  std::string project;
  std::vector<std::int64_t> ids;
};

// Each event becomes one Batch, in the order the shell lists them. at() throws on a missing key,
// so a malformed payload fails the test rather than yielding an empty batch.
std::vector<Batch> batches(const shell::HeadlessShell& shell) {
  std::vector<Batch> out;
  for (const auto& e : shell.emitted()) {
    EXPECT_EQ(e.event, "brevane-log-batch");
    const auto payload = nlohmann::json::parse(e.payload);
    Batch b{payload.at("projectId").get<std::string>(), {}};
    for (const auto& log : payload.at("logs")) {
      EXPECT_EQ(log.at("projectId"), b.project);
      b.ids.push_back(log.at("id").get<std::int64_t>());
    }
    out.push_back(std::move(b));
  }
  return out;
}

// A clock that moves only when the test moves it, so that no tick falls due while a slow machine sends.
struct ManualClock {
  using duration = std::chrono::steady_clock::duration;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ManualClock>;
  static constexpr bool is_steady = true;
  static time_point now() { return current; }
  // Static, so all tests of one process share it and it is never set back; only steps forward from
  // the present value count.
  static inline time_point current{};
};

// The io_context is told that every wait is over at once, so that each poll looks at the timers again
// and finds due what the manual clock says is due.
struct ManualWaitTraits {
  static ManualClock::duration to_wait_duration(const ManualClock::duration&) { return {}; }
  static ManualClock::duration to_wait_duration(const ManualClock::time_point&) { return {}; }
};
using ManualTimer = boost::asio::basic_waitable_timer<ManualClock, ManualWaitTraits>;

// The batcher on an io_context that the test drives by hand: time passes only when the test says.
struct ManualBatcher {
  boost::asio::io_context io;
  std::shared_ptr<shell::HeadlessShell> shell = std::make_shared<shell::HeadlessShell>();
  std::optional<runtime::Sender<Item>> tx;

  ManualBatcher() {
    auto [sender, receiver] = runtime::make_channel<Item>(services::kLogBatchChannelCapacity);
    tx.emplace(std::move(sender));
    std::make_shared<BatchLoop<ManualTimer>>(io.get_executor(), shell, std::move(receiver))->start();
    io.poll();  // the first tick, due at once
  }
  // Sends the ids first to first + n - 1. The handlers are bound to io, so they run while the test
  // polls it, on the test's own thread.
  void send(const std::string& project, int first, int n) {
    for (int i = first; i < first + n; ++i)
      tx->send(item(project, i), boost::asio::bind_executor(io, [](bool) {}));
    io.poll();
  }
  // The clock moves before the poll; the other way round the poll would not yet see the new time.
  void next_tick() {
    ManualClock::current += kTick;
    io.poll();
  }
};

TEST(Batcher, FiftyRecordsGoOutAtOnceFewerWaitForTheTick) {
  ManualBatcher b;
  b.send("p", 1, 49);
  EXPECT_TRUE(b.shell->emitted().empty());
  b.next_tick();
  auto got = batches(*b.shell);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ids.size(), 49u);

  b.shell->clear();
  // Ids 50 to 100 are 51 records: 50 to 99 fill one batch and 100 stays behind for the tick.
  b.send("p", 50, 51);
  got = batches(*b.shell);
  ASSERT_EQ(got.size(), 1u) << "the 50th record flushes without waiting for the tick";
  EXPECT_EQ(got[0].ids.size(), 50u);
  EXPECT_EQ(got[0].ids.front(), 50);
  b.next_tick();
  got = batches(*b.shell);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].ids, std::vector<std::int64_t>{100}) << "the 51st starts a new batch";

  b.shell->clear();
  b.next_tick();
  b.next_tick();
  EXPECT_TRUE(b.shell->emitted().empty()) << "empty buffers emit nothing";
}

TEST(Batcher, ProjectsAreBatchedApartInArrivalOrder) {
  ManualBatcher b;
  for (int i = 0; i < 10; ++i)
    b.send(i % 2 ? "odd" : "even", i, 1);
  b.next_tick();
  auto got = batches(*b.shell);
  ASSERT_EQ(got.size(), 2u);
  // Grouped by project so that the test does not depend on which project's batch goes out first.
  std::map<std::string, std::vector<std::int64_t>> by_project;
  for (auto& batch : got)
    by_project[batch.project] = batch.ids;
  EXPECT_EQ(by_project["even"], (std::vector<std::int64_t>{0, 2, 4, 6, 8}));
  EXPECT_EQ(by_project["odd"], (std::vector<std::int64_t>{1, 3, 5, 7, 9}));
}

TEST(Batcher, WhenTheSendersAreGoneTheBufferedRecordsStillGoOut) {
  ManualBatcher b;
  b.send("p", 1, 3);
  b.tx.reset();
  // Gives the loop a chance to notice the closed channel; the three records must still wait for
  // the tick, and the second tick must add nothing.
  b.io.poll();
  EXPECT_TRUE(b.shell->emitted().empty());
  b.next_tick();
  ASSERT_EQ(batches(*b.shell).size(), 1u);
  b.next_tick();
  EXPECT_EQ(b.shell->emitted().size(), 1u);
}

TEST(Batcher, PayloadIsProjectIdThenLogs) {
  ManualBatcher b;
  b.send("p", 7, 1);
  b.next_tick();
  const auto events = b.shell->emitted();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].target, "*");
  // rfind from position 0 is a prefix test. It works on the raw text because nlohmann::json sorts
  // object keys when parsing, which would hide their order.
  EXPECT_EQ(events[0].payload.rfind(R"({"projectId":"p","logs":[{"id":7,"projectId":"p","bucket":"b")", 0), 0u)
      << events[0].payload;
}

// On the real clock: the live path from a send to the event.
TEST(Batcher, OnItsOwnThreadOneRecordArrivesWithinATickAndManyKeepTheirOrder) {
  auto rt = runtime::IoRuntime::create(1);
  ASSERT_TRUE(rt.ok());
  auto shell = std::make_shared<shell::HeadlessShell>();
  auto [tx, rx] = runtime::make_channel<Item>(services::kLogBatchChannelCapacity);
  start_log_batcher((*rt)->executor(), shell, std::move(rx));

  const auto sent = std::chrono::steady_clock::now();
  tx.send(item("p", 1), boost::asio::use_future).get();
  // The 2 s limit turns a lost event into a failed assertion instead of a hang.
  while (shell->emitted().empty() && std::chrono::steady_clock::now() - sent < std::chrono::seconds(2)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto waited = std::chrono::steady_clock::now() - sent;
  ASSERT_EQ(shell->emitted().size(), 1u);
  EXPECT_LT(waited, std::chrono::milliseconds(400)) << "due within about one tick (100 ms)";

  shell->clear();
  // Waiting for each send to complete before the next fixes the order in which the records enter
  // the channel.
  for (int i = 0; i < 120; ++i)
    tx.send(item("p", 100 + i), boost::asio::use_future).get();
  std::vector<std::int64_t> all;
  for (int spins = 0; spins < 200 && all.size() < 120; ++spins) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // batches() returns everything since the shell was cleared, so the ids are rebuilt on each
    // round, not added to.
    all.clear();
    for (const auto& b : batches(*shell))
      all.insert(all.end(), b.ids.begin(), b.ids.end());
  }
  ASSERT_EQ(all.size(), 120u);
  for (int i = 0; i < 120; ++i)
    EXPECT_EQ(all[static_cast<std::size_t>(i)], 100 + i);
  // How the 120 records are split depends on timing, so only the bounds are checked.
  for (const auto& b : batches(*shell)) {
    EXPECT_GE(b.ids.size(), 1u);
    EXPECT_LE(b.ids.size(), kFlushSize);
  }
}

}  // namespace
}  // namespace brevane::batcher
