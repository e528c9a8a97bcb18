#include "services/count_cache.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "db/transaction.hpp"
#include "queries/buckets.hpp"
#include "queries/logs.hpp"
#include "queries/projects.hpp"
#include "queries/tags.hpp"
#include "services/buckets.hpp"
#include "services/ingest_store.hpp"
#include "services/logs.hpp"
#include "services/projects.hpp"
#include "support/store.hpp"

namespace brevane::services::count_cache {
namespace {

using testing::TestStore;

models::GetLogCountParams params_of(const std::string& json) {
  auto read = models::read_get_log_count_params(nlohmann::json::parse(json));
  EXPECT_TRUE(read.ok()) << json << ": " << read.error().text;
  return read.ok() ? *read : models::GetLogCountParams{};
}

// Criteria over projects p and q: two projects, each kind of condition, absolute times.
const std::vector<std::string> kConfigs = {
    R"({"projectId":"p"})",
    R"({"projectId":"p","filterConfig":{}})",
    R"({"projectId":"p","filterConfig":{"levels":["error"]}})",
    R"({"projectId":"p","filterConfig":{"tags":{"log_level":["error","warn"]}}})",
    R"({"projectId":"p","filterConfig":{"tags":{"region":["eu"]},"bucketIds":["p:api"]}})",
    R"({"projectId":"p","filterConfig":{"messageSearch":"disk"}})",
    R"({"projectId":"p","filterConfig":{"timeRange":{"from":1000,"to":3000}}})",
    R"({"projectId":"p","filterConfig":{"timeRange":{"preset":"24h"}}})",
    R"({"projectId":"q"})",
    R"({"projectId":"q","filterConfig":{"levels":["info","warn"],"tags":{"region":["us"]}}})",
};

struct CountStore {
  TestStore store;
  int stored = 0;  // logs stored so far: the next one's contents follow from it

  // Logs of one project through the ingest store: a log and its tag links in one transaction.
  void store_logs(const std::string& project, int n) {
    static const char* const kLevels[] = {"info", "warn", "error"};
    static const char* const kRegions[] = {"eu", "us", "ap", "eu"};
    std::vector<models::SdkLogEntry> logs;
    for (int i = 0; i < n; ++i, ++stored) {
      models::SdkLogEntry e;
      e.bucket = stored % 2 == 0 ? "api" : "web";
      e.level = kLevels[stored % 3];
      e.message = (stored % 5 == 0 ? "disk " : "ok ") + std::to_string(stored);
      e.timestamp = 500 * (stored % 8);
      e.tags = models::StringMap{{"region", kRegions[stored % 4]}};
      logs.push_back(std::move(e));
    }
    store_entries(project, std::move(logs));
  }

  // Logs as given, through the ingest store.
  void store_entries(const std::string& project, std::vector<models::SdkLogEntry> logs) {
    auto done = store.pool->run([&](db::Connection& c) -> Status {
      const auto result = ingest::store_batch(c, project, std::move(logs));
      if (result.lost > 0) return *result.failure;
      return {};
    });
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  void run(const std::function<Status(db::Connection&)>& fn) {
    auto done = store.pool->run([&](db::Connection& c) { return fn(c); });
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  // The ids of p's logs, oldest first.
  std::vector<models::LogId> ids_of_p() {
    auto ids = store.pool->run([](db::Connection& c) {
      return c.fetch_all<models::LogId>("SELECT id FROM logs WHERE project_id = 'p' ORDER BY id", {},
                                        [](const db::Row& row) -> Result<models::LogId> {
                                          BREVANE_TRY_ASSIGN(const auto id, row.i64(0));
                                          return models::LogId{id};
                                        });
    });
    EXPECT_TRUE(ids.ok());
    return ids.ok() ? *ids : std::vector<models::LogId>{};
  }

  std::int64_t cached(const models::GetLogCountParams& params) {
    auto n = store.pool->run([&](db::Connection& c) { return logs::count_filtered(c, params); });
    EXPECT_TRUE(n.ok()) << n.error().text;
    return n.ok() ? *n : -1;
  }

  std::int64_t plain(const models::GetLogCountParams& params) {
    const auto sql = queries::logs::count_filtered(params);
    auto n = store.pool->run([&](db::Connection& c) {
      return c.fetch_optional<std::int64_t>(sql.sql(), sql.binds(),
                                            [](const db::Row& row) { return row.i64(0); });
    });
    EXPECT_TRUE(n.ok()) << n.error().text;
    return n.ok() ? n->value_or(0) : -1;
  }

  // Each criterion counted twice (the second from what the first kept) against the plain COUNT(*).
  void expect_plain_counts(const std::string& after) {
    for (const auto& config : kConfigs) {
      const auto params = params_of(config);
      const auto expected = plain(params);
      EXPECT_EQ(cached(params), expected) << after << ", " << config;
      EXPECT_EQ(cached(params), expected) << after << ", again, " << config;
    }
  }
};

struct Counts : ::testing::Test, CountStore {};

// What a deletion answered, without its number.
Status deleted(const Result<std::int64_t>& result) {
  if (!result.ok()) return result.error();
  return {};
}

TEST_F(Counts, EqualThePlainCountThroughStoresAndDeletions) {
  using Step = std::function<void(CountStore&)>;
  struct Scenario {
    const char* name;
    std::vector<std::pair<const char*, Step>> steps;
  };
  const auto store_p = [](int n) { return [n](CountStore& t) { t.store_logs("p", n); }; };
  const auto store_q = [](int n) { return [n](CountStore& t) { t.store_logs("q", n); }; };
  const std::vector<Scenario> scenarios = {
      {"stores only",
       {{"p 7", store_p(7)}, {"p 5 more", store_p(5)}, {"q 4", store_q(4)}, {"p 1", store_p(1)}}},
      {"logs removed",
       {{"p 12", store_p(12)},
        {"the two oldest removed",
         [](CountStore& t) {
           const auto ids = t.ids_of_p();
           t.run([&](db::Connection& c) { return logs::remove(c, std::span(ids).first(2)); });
         }},
        {"the newest removed",
         [](CountStore& t) {
           const auto ids = t.ids_of_p();
           t.run([&](db::Connection& c) { return logs::remove(c, std::span(ids).last(1)); });
         }},
        {"p 3 after them", store_p(3)}}},
      {"clears",
       {{"p 10, q 6", [](CountStore& t) { t.store_logs("p", 10), t.store_logs("q", 6); }},
        {"bucket p:api cleared",
         [](CountStore& t) {
           t.run([](db::Connection& c) -> Status {
             return deleted(logs::clear(c, models::ProjectId{"p"}, models::BucketId{"p:api"}));
           });
         }},
        {"p 4", store_p(4)},
        {"project p cleared",
         [](CountStore& t) {
           t.run([](db::Connection& c) -> Status {
             return deleted(logs::clear(c, models::ProjectId{"p"}, std::nullopt));
           });
         }},
        {"p 3", store_p(3)},
        {"everything cleared",
         [](CountStore& t) { t.run([](db::Connection& c) -> Status { return deleted(logs::clear_all(c)); }); }},
        {"p 2, q 2", [](CountStore& t) { t.store_logs("p", 2), t.store_logs("q", 2); }}}},
      {"buckets and projects deleted",
       {{"p 9, q 5", [](CountStore& t) { t.store_logs("p", 9), t.store_logs("q", 5); }},
        {"bucket p:web deleted",
         [](CountStore& t) {
           t.run([](db::Connection& c) { return buckets::remove(c, models::BucketId{"p:web"}); });
         }},
        {"p 3", store_p(3)},
        {"project q deleted",
         [](CountStore& t) {
           t.run([](db::Connection& c) { return projects::remove(c, models::ProjectId{"q"}); });
         }},
        {"q 2", store_q(2)},
        {"all data cleared",
         [](CountStore& t) { t.run([](db::Connection& c) { return logs::clear_all_data(c); }); }},
        {"p 4", store_p(4)}}},
  };
  for (const auto& scenario : scenarios) {
    run([](db::Connection& c) { return logs::clear_all_data(c); });
    expect_plain_counts(std::string(scenario.name) + ": empty");
    for (const auto& [what, step] : scenario.steps) {
      step(*this);
      expect_plain_counts(std::string(scenario.name) + ": " + what);
    }
  }
}

// Every statement that deletes keeps the counts right on its own, whoever runs it: the store's delete
// functions called directly, a statement written out, one inside a transaction (kept counts wait for its
// end), a rolled-back one. Each path runs after every criterion's count was kept.
TEST_F(Counts, StayRightAfterADeletionOfAnyPath) {
  using Path = std::function<Status(db::Connection&)>;
  const auto status = [](const auto& result) -> Status {
    if (!result.ok()) return result.error();
    return {};
  };
  const std::vector<std::pair<const char*, Path>> paths = {
      {"logs by ids",
       [](db::Connection& c) {
         const std::array<models::LogId, 3> ids{models::LogId{1}, models::LogId{4}, models::LogId{7}};
         return queries::logs::delete_by_ids(c, ids);
       }},
      {"logs of a bucket",
       [&](db::Connection& c) {
         return status(queries::logs::delete_by_bucket(c, models::BucketId{"p:api"}));
       }},
      {"logs of a project",
       [&](db::Connection& c) { return status(queries::logs::delete_by_project(c, models::ProjectId{"p"})); }},
      {"every log", [&](db::Connection& c) { return status(queries::logs::delete_all(c)); }},
      {"a bucket",
       [](db::Connection& c) { return queries::buckets::delete_by_id(c, models::BucketId{"p:web"}); }},
      {"a project",
       [](db::Connection& c) { return queries::projects::delete_by_id(c, models::ProjectId{"q"}); }},
      {"every project", [&](db::Connection& c) { return status(queries::projects::delete_all(c)); }},
      {"every tag", [&](db::Connection& c) { return status(queries::tags::delete_all(c)); }},
      {"a project's tags",
       [&](db::Connection& c) { return status(queries::tags::delete_by_project(c, models::ProjectId{"p"})); }},
      {"a statement written out",
       [&](db::Connection& c) { return status(c.execute("DELETE FROM logs WHERE level = 'warn'")); }},
      {"tag links in a script", [](db::Connection& c) { return c.execute_script("DELETE FROM log_tag_map"); }},
      {"inside a transaction, counted before its end",
       [&](db::Connection& c) -> Status {
         BREVANE_TRY_ASSIGN(auto tx, db::Transaction::begin(c, db::Transaction::Mode::immediate));
         BREVANE_TRY(c.execute("DELETE FROM logs WHERE level = 'error'"));
         // The other connections still see every log: a count there is right, but must not outlive the commit.
         expect_plain_counts("before the commit");
         return tx.commit();
       }},
      {"rolled back",
       [&](db::Connection& c) -> Status {
         BREVANE_TRY_ASSIGN(auto tx, db::Transaction::begin(c));
         BREVANE_TRY(c.execute("DELETE FROM logs"));
         return {};
       }},
  };
  for (const auto& [what, path] : paths) {
    run([](db::Connection& c) { return logs::clear_all_data(c); });
    store_logs("p", 12);
    store_logs("q", 8);
    expect_plain_counts(std::string(what) + ": before");
    // A connection of its own, so that the pool's connections count while it deletes.
    const auto conn = store.connect();
    const Status done = path(*conn);
    ASSERT_TRUE(done.ok()) << what << ": " << done.error().text;
    expect_plain_counts(std::string(what) + ": after");
    store_logs("p", 3);
    expect_plain_counts(std::string(what) + ": logs after it");
  }
}

// A kept count belongs to its database: another store with the same project and criteria counts its own.
TEST_F(Counts, AreKeptPerDatabase) {
  store_logs("p", 6);
  const auto params = params_of(R"({"projectId":"p","filterConfig":{"levels":["error"]}})");
  EXPECT_EQ(cached(params), 2);
  CountStore other;
  other.store_logs("p", 3);
  EXPECT_EQ(other.cached(params), 1);
  store_logs("p", 3);
  EXPECT_EQ(cached(params), 3);
}

// The end of a range without `to` is now: a log stamped a little ahead enters the count once the clock
// passes it, which a kept count (already past its id) would miss.
TEST_F(Counts, ARangeEndingNowIsCountedAnew) {
  const auto now = models::now_millis().value;
  const auto ahead = now + 300;
  models::SdkLogEntry e;
  e.bucket = "api";
  e.level = "info";
  e.message = "from the future";
  e.timestamp = ahead;
  store_entries("p", {e});
  const auto params = params_of(R"({"projectId":"p","filterConfig":{"timeRange":{"from":0}}})");
  if (models::now_millis().value < ahead) {
    EXPECT_EQ(cached(params), 0);
  }
  while (models::now_millis().value <= ahead)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(cached(params), 1);
  EXPECT_EQ(plain(params), 1);
}

// Windows that move with the clock, read at a clock the test sets: each count, carried from the one before
// (the logs the window let go at its start taken off, those it took in at its end added), equals the plain
// count at the same time, while logs are stored behind, inside and ahead of the window and the clock stands,
// moves on, jumps past everything and goes back.
TEST_F(Counts, OfWindowsThatMoveFollowTheClock) {
  constexpr std::int64_t t = 1'800'000'000'000;
  constexpr std::int64_t minute = 60'000;
  const auto store_stamped = [&](const std::string& project, std::int64_t from, std::int64_t step, int n) {
    static const char* const kLevels[] = {"info", "warn", "error"};
    std::vector<models::SdkLogEntry> logs;
    for (int i = 0; i < n; ++i, ++stored) {
      models::SdkLogEntry e;
      e.bucket = "api";
      e.level = kLevels[stored % 3];
      e.message = "at " + std::to_string(i);
      e.timestamp = from + i * step;
      e.tags = models::StringMap{{"region", stored % 2 == 0 ? "eu" : "us"}};
      logs.push_back(std::move(e));
    }
    store_entries(project, std::move(logs));
  };
  const std::vector<std::string> windows = {
      R"({"projectId":"p","filterConfig":{"timeRange":{"preset":"5m"}}})",
      R"({"projectId":"p","filterConfig":{"timeRange":{"preset":"15m"},"levels":["warn","error"]}})",
      R"({"projectId":"p","filterConfig":{"timeRange":{"preset":"1h"},"tags":{"region":["eu"]}}})",
      R"({"projectId":"p","filterConfig":{"timeRange":{"from":)" + std::to_string(t - 10 * minute) + "}}}",
      R"({"projectId":"p","filterConfig":{"timeRange":{"preset":"1h","to":)" + std::to_string(t + 30 * minute) +
          "}}}",
      // A window that ends before it starts: none.
      R"({"projectId":"p","filterConfig":{"timeRange":{"preset":"5m","to":)" + std::to_string(t - 20 * minute) +
          "}}}",
  };
  using Step = std::function<void()>;
  const std::vector<std::tuple<const char*, std::int64_t, Step>> steps = {
      {"logs over the last 20 minutes and the next 10", t,
       [&] { store_stamped("p", t - 20 * minute, 7'000, 260); }},
      {"the clock stands", t, [] {}},
      {"a tenth of a second on", t + 100, [] {}},
      {"four minutes on, logs at now and ahead", t + 4 * minute,
       [&] { store_stamped("p", t + 4 * minute - 2'000, 1'000, 30); }},
      {"logs of another project", t + 4 * minute, [&] { store_stamped("q", t + 4 * minute, 1'000, 10); }},
      {"late logs behind the window", t + 5 * minute, [&] { store_stamped("p", t - 30 * minute, 60'000, 8); }},
      {"logs on the bounds of each window", t + 6 * minute,
       [&] {
         for (const std::int64_t at :
              {t - 54 * minute, t - 9 * minute, t + minute, t + 6 * minute, t + 6 * minute + 1})
           store_stamped("p", at, 0, 3);
       }},
      {"a millisecond on", t + 6 * minute + 1, [] {}},
      {"another", t + 6 * minute + 2, [] {}},
      {"twelve minutes on", t + 12 * minute, [] {}},
      {"the clock goes back", t - minute, [] {}},
      {"forward again", t + 13 * minute, [&] { store_stamped("p", t + 13 * minute, 500, 20); }},
      {"past every log", t + 3 * 60 * minute, [] {}},
      {"logs again", t + 3 * 60 * minute + 1,
       [&] { store_stamped("p", t + 3 * 60 * minute - 3 * minute, 2'000, 40); }},
  };
  for (const auto& [what, now, step] : steps) {
    step();
    for (const auto& window : windows) {
      const auto params = params_of(window);
      const auto bounds = queries::logs::count_bounds(params, models::EpochMs{now});
      const auto plain_sql = queries::logs::count_filtered(params, bounds);
      auto expected = store.pool->run([&](db::Connection& c) {
        return c.fetch_optional<std::int64_t>(plain_sql.sql(), plain_sql.binds(),
                                              [](const db::Row& row) { return row.i64(0); });
      });
      ASSERT_TRUE(expected.ok()) << expected.error().text;
      for (int again = 0; again < 2; ++again) {
        auto counted =
            store.pool->run([&](db::Connection& c) { return count(c, params, models::EpochMs{now}); });
        ASSERT_TRUE(counted.ok()) << counted.error().text;
        EXPECT_EQ(*counted, expected->value_or(0)) << what << (again ? ", again, " : ", ") << window;
      }
    }
  }
}

// Counts the virtual machine steps of a connection's statements while it lives.
class Steps {
 public:
  explicit Steps(db::Connection& conn) : conn_(conn) {
    sqlite3_progress_handler(conn_.handle(), 1, &Steps::step, this);
  }
  ~Steps() { sqlite3_progress_handler(conn_.handle(), 0, nullptr, nullptr); }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  [[nodiscard]] std::int64_t taken() const { return taken_; }

 private:
  static int step(void* self) {
    ++static_cast<Steps*>(self)->taken_;
    return 0;
  }
  db::Connection& conn_;
  std::int64_t taken_ = 0;
};

// A window counted again a moment later reads only what it adds, beside a busy project too; counted again
// after a long while it counts its own logs in full rather than every project's logs of the time between.
TEST_F(Counts, OfAMovingWindowReadOnlyWhatTheyCarry) {
  constexpr std::int64_t t = 1'800'000'000'000;
  const auto store_stamped = [&](const std::string& project, int n) {
    std::vector<models::SdkLogEntry> logs;
    for (int i = 0; i < n; ++i) {
      models::SdkLogEntry e;
      e.bucket = "api";
      e.level = i % 2 ? "info" : "warn";
      e.message = "m";
      e.timestamp = t - 4 * 60'000 + i * 50;
      logs.push_back(std::move(e));
    }
    store_entries(project, std::move(logs));
  };
  store_stamped("p", 3000);
  store_stamped("q", 3000);
  const auto params =
      params_of(R"({"projectId":"p","filterConfig":{"timeRange":{"preset":"5m"},"levels":["warn"]}})");
  auto conn = store.connect();
  const auto steps_at = [&](std::int64_t now) {
    const Steps steps(*conn);
    const auto counted = count(*conn, params, models::EpochMs{now});
    EXPECT_TRUE(counted.ok()) << counted.error().text;
    return steps.taken();
  };
  const auto whole = steps_at(t);
  EXPECT_LT(steps_at(t + 1), whole / 20);
  EXPECT_LT(steps_at(t + 2'000), whole / 20);
  EXPECT_GT(steps_at(t + 60'000), whole / 4);
}

// More criteria than the cache holds: the oldest are counted in full again, and still right.
TEST_F(Counts, StayRightBeyondTheBound) {
  store_logs("p", 10);
  std::vector<models::GetLogCountParams> many;
  for (std::size_t i = 0; i < kMaxEntries + 20; ++i)
    many.push_back(params_of(R"({"projectId":"p","filterConfig":{"messageSearch":")" + std::to_string(i % 10) +
                             std::string(i / 10, '%') + R"("}})"));
  for (const auto& params : many)
    EXPECT_EQ(cached(params), plain(params));
  store_logs("p", 10);
  for (const auto& params : many)
    EXPECT_EQ(cached(params), plain(params));
}

// While a deletion runs, counts are neither kept nor added to: one taken before its statement committed
// would otherwise be added to after it.
TEST_F(Counts, AreNotKeptWhileADeletionRuns) {
  store_logs("p", 20);
  const auto params = params_of(R"({"projectId":"p","filterConfig":{"bucketIds":["p:api","p:web"]}})");
  {
    const db::Deleting deleting;
    EXPECT_EQ(cached(params), 20);
    run([](db::Connection& c) -> Status {
      BREVANE_TRY(c.execute("DELETE FROM logs WHERE bucket_id = 'p:api'"));
      return {};
    });
    EXPECT_EQ(cached(params), 10);
  }
  EXPECT_EQ(cached(params), 10);
}

// Runs `interrupt` once, from inside the next statement of `conn` that runs long enough: after that
// statement has taken its snapshot.
class Midway {
 public:
  Midway(db::Connection& conn, std::function<void()> interrupt)
      : conn_(conn), interrupt_(std::move(interrupt)) {
    sqlite3_progress_handler(conn_.handle(), 1, &Midway::step, this);
  }
  ~Midway() { sqlite3_progress_handler(conn_.handle(), 0, nullptr, nullptr); }
  Midway(const Midway&) = delete;
  Midway& operator=(const Midway&) = delete;
  [[nodiscard]] bool ran() const { return ran_; }

 private:
  static int step(void* self) {
    auto* m = static_cast<Midway*>(self);
    if (!m->ran_ && ++m->steps_ == 40) {
      m->ran_ = true;
      m->interrupt_();
    }
    return 0;
  }
  db::Connection& conn_;
  std::function<void()> interrupt_;
  int steps_ = 0;
  bool ran_ = false;
};

// A deletion that commits while a count reads an older snapshot: that count is answered but not kept,
// whether it was a whole count or one added to a kept count.
TEST_F(Counts, ACountThatRacedADeletionIsNotKept) {
  const auto params = params_of(R"({"projectId":"p"})");
  for (const bool added : {false, true}) {
    run([](db::Connection& c) { return logs::clear_all_data(c); });
    auto reader = store.connect();
    auto writer = store.connect();
    store_logs("p", 200);
    if (added) {
      ASSERT_TRUE(count(*reader, params).ok());
      store_logs("p", 200);
    }
    const auto before = plain(params);
    Result<std::int64_t> raced = std::int64_t{-1};
    {
      Midway midway(*reader, [&] {
        ASSERT_TRUE(deleted(logs::clear(*writer, models::ProjectId{"p"}, models::BucketId{"p:api"})).ok());
      });
      raced = count(*reader, params);
      ASSERT_TRUE(midway.ran()) << added;
    }
    ASSERT_TRUE(raced.ok()) << raced.error().text;
    const auto after = plain(params);
    EXPECT_LT(after, before);
    // A whole count answers its snapshot; an added one is counted again, after the deletion.
    EXPECT_EQ(*raced, added ? after : before) << added;
    auto next = count(*reader, params);
    ASSERT_TRUE(next.ok()) << next.error().text;
    EXPECT_EQ(*next, plain(params)) << added;
  }
}

// Counts while batches are stored, logs deleted and other counts run on the pool's other connections:
// while only stores run every criterion's count only grows; at the end each equals the plain count.
TEST_F(Counts, RaceStoresAndDeletions) {
  for (const bool with_deletions : {false, true}) {
    run([](db::Connection& c) { return logs::clear_all_data(c); });
    std::atomic<bool> done{false};
    std::atomic<int> shrank{0};
    std::thread writer([&] {
      for (int i = 0; i < 150; ++i)
        store_logs(i % 3 == 0 ? "q" : "p", 4);
      done = true;
    });
    std::thread deleter([&] {
      if (!with_deletions) return;
      for (int i = 0; !done; ++i) {
        run([i](db::Connection& c) -> Status {
          if (i % 2 == 0) return deleted(logs::clear(c, models::ProjectId{"p"}, models::BucketId{"p:api"}));
          return buckets::remove(c, models::BucketId{"q:web"});
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    std::vector<std::thread> counters;
    for (int k = 0; k < 3; ++k) {
      counters.emplace_back([&] {
        std::vector<std::int64_t> last(kConfigs.size(), 0);
        while (!done) {
          for (std::size_t i = 0; i < kConfigs.size(); ++i) {
            const auto n = cached(params_of(kConfigs[i]));
            if (n < last[i]) ++shrank;
            last[i] = n;
          }
        }
      });
    }
    writer.join();
    deleter.join();
    for (auto& t : counters)
      t.join();
    if (!with_deletions) {
      EXPECT_EQ(shrank, 0);
    }
    expect_plain_counts(with_deletions ? "stores and deletions" : "stores");
  }
}

}  // namespace
}  // namespace brevane::services::count_cache
