/*
 * Checks that the tag value and bucket counts kept between readings stay equal to what the plain
 * queries count, whatever is stored or deleted in between. Logs go in through the ingest store,
 * deletions mostly through the services, and the two sides are compared as text. Further cases
 * look at the cost of a reading in SQLite virtual machine steps, at readings taken during a
 * deletion, and at two databases that hold the same project. The order of calls matters: a reading
 * has to come before a change, or there is nothing kept that could go stale.
 */
#include "services/facet_counts.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/deletions.hpp"
#include "queries/buckets.hpp"
#include "services/buckets.hpp"
#include "services/ingest_store.hpp"
#include "services/logs.hpp"
#include "services/projects.hpp"
#include "services/tags.hpp"
#include "support/store.hpp"

namespace brevane::services::facet_counts {
namespace {

using testing::TestStore;
using BucketCounts = std::vector<std::pair<models::BucketId, std::int64_t>>;

// Tag values and bucket counts as text, for comparing a kept reading with the plain statements.
std::string text_of(const std::vector<queries::tags::ValueCount>& values) {
  // Keeps the order of the values, so two readings with equal counts in a different order compare
  // as different.
  std::string out;
  for (const auto& v : values)
    out += v.key + "=" + v.value + ":" + std::to_string(v.count) + " ";
  return out;
}

std::string text_of(const BucketCounts& counts) {
  std::string out;
  for (const auto& [bucket, n] : counts)
    out += bucket.value + ":" + std::to_string(n) + " ";
  return out;
}

struct FacetStore {
  TestStore store;
  // Runs on across calls and projects and is never reset, so the pattern of buckets, levels and
  // hosts continues: after 20 logs for p, the first one for q has number 20 and goes to worker.
  int stored = 0;

  // Logs through the ingest store, with tag values that come and go (a new host every seventh log).
  void store_logs(const std::string& project, int n) {
    static const char* const kLevels[] = {"info", "warn", "error"};
    static const char* const kBuckets[] = {"api", "web", "worker"};
    std::vector<models::SdkLogEntry> logs;
    for (int i = 0; i < n; ++i, ++stored) {
      models::SdkLogEntry e;
      e.bucket = kBuckets[stored % 3];
      // Gives info, warn, error, warn, info, error for numbers 0 to 5. Every third log is an
      // error, and since those are the worker logs, levels and buckets are not spread alike.
      e.level = kLevels[stored % 3 == 2 ? 2 : stored % 2];
      e.message = "m " + std::to_string(stored);
      e.timestamp = 1000 + stored;
      // Every fourth log has no tags of its own. Number 8 gets none, number 9 gets region eu and
      // host h1 (9 / 7 = 1).
      if (stored % 4 != 0)
        e.tags =
            models::StringMap{{"region", stored % 2 ? "eu" : "us"}, {"host", "h" + std::to_string(stored / 7)}};
      logs.push_back(std::move(e));
    }
    // A batch can lose records without failing as a whole, so a loss is turned into an error here.
    // Otherwise the later counts would be compared over fewer logs than the test asked for.
    run([&](db::Connection& c) -> Status {
      const auto result = ingest::store_batch(c, project, std::move(logs));
      if (result.lost > 0) return *result.failure;
      return {};
    });
  }

  // Returns void because ASSERT_TRUE needs that. A failure ends only this function, not the test
  // that called it.
  void run(const std::function<Status(db::Connection&)>& fn) {
    auto done = store.pool->run([&](db::Connection& c) { return fn(c); });
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  // Sorted by id, so a caller can pick logs by their age.
  std::vector<models::LogId> ids_of(const std::string& project) {
    auto ids = store.pool->run([&](db::Connection& c) {
      const db::Value binds[] = {project};
      return c.fetch_all<models::LogId>("SELECT id FROM logs WHERE project_id = ? ORDER BY id", binds,
                                        [](const db::Row& row) -> Result<models::LogId> {
                                          BREVANE_TRY_ASSIGN(const auto id, row.i64(0));
                                          return models::LogId{id};
                                        });
    });
    EXPECT_TRUE(ids.ok());
    return ids.ok() ? *ids : std::vector<models::LogId>{};
  }

  // Each project's facets read twice (the second from what the first kept) against the plain statements.
  void expect_plain(const std::string& after) {
    for (const std::string project : {"p", "q"}) {
      const models::ProjectId id{project};
      // The plain statements run before the kept readings, and nothing is written in between, so
      // one plain result serves both rounds below.
      const auto plain_tags =
          store.pool->run([&](db::Connection& c) { return queries::tags::get_values(c, id); });
      const auto plain_buckets =
          store.pool->run([&](db::Connection& c) { return queries::buckets::log_counts(c, id); });
      ASSERT_TRUE(plain_tags.ok() && plain_buckets.ok());
      for (int again = 0; again < 2; ++again) {
        const auto tags = store.pool->run([&](db::Connection& c) { return tag_values(c, id); });
        const auto buckets = store.pool->run([&](db::Connection& c) { return bucket_counts(c, id); });
        ASSERT_TRUE(tags.ok() && buckets.ok());
        EXPECT_EQ(text_of(*tags), text_of(*plain_tags)) << after << (again ? ", again, " : ", ") << project;
        EXPECT_EQ(text_of(*buckets), text_of(*plain_buckets))
            << after << (again ? ", again, " : ", ") << project;
      }
    }
  }
};

// FacetStore is a base and not the fixture itself, so that the steps can take a plain FacetStore&
// and a test can create a second store next to its own.
struct FacetCounts : ::testing::Test, FacetStore {};

// Drops the number of deleted rows and passes on the error, since run() expects a Status.
Status deleted(const Result<std::int64_t>& result) {
  if (!result.ok()) return result.error();
  return {};
}

TEST_F(FacetCounts, EqualThePlainStatementsThroughStoresAndDeletions) {
  using Step = std::function<void(FacetStore&)>;
  const auto store_p = [](int n) { return [n](FacetStore& t) { t.store_logs("p", n); }; };
  // Each deletion is followed by a store into the same project, so a reading wrongly kept across
  // the deletion would be added to and show up in the next comparison.
  const std::vector<std::pair<const char*, Step>> steps = {
      {"p 20", store_p(20)},
      {"q 9", [](FacetStore& t) { t.store_logs("q", 9); }},
      {"p 13 more", store_p(13)},
      {"two of p removed",
       [](FacetStore& t) {
         // The fourth and fifth oldest logs of p: the highest id stays as it was, so this removal
         // can't be noticed from that id alone.
         const auto ids = t.ids_of("p");
         t.run([&](db::Connection& c) { return logs::remove(c, std::span(ids).subspan(3, 2)); });
       }},
      {"p 5", store_p(5)},
      {"bucket p:web cleared",
       [](FacetStore& t) {
         t.run([](db::Connection& c) -> Status {
           return deleted(logs::clear(c, models::ProjectId{"p"}, models::BucketId{"p:web"}));
         });
       }},
      {"p 6", store_p(6)},
      {"bucket p:api deleted",
       [](FacetStore& t) {
         // The next four logs have the numbers 53 to 56, and 54 goes to api, so the deleted bucket
         // gets a log again.
         t.run([](db::Connection& c) { return buckets::remove(c, models::BucketId{"p:api"}); });
       }},
      {"p 4", store_p(4)},
      {"project q deleted",
       [](FacetStore& t) {
         t.run([](db::Connection& c) { return projects::remove(c, models::ProjectId{"q"}); });
       }},
      {"q 3", [](FacetStore& t) { t.store_logs("q", 3); }},
      {"project p cleared",
       [](FacetStore& t) {
         t.run([](db::Connection& c) -> Status {
           return deleted(logs::clear(c, models::ProjectId{"p"}, std::nullopt));
         });
       }},
      {"p 7", store_p(7)},
      {"all data cleared",
       [](FacetStore& t) { t.run([](db::Connection& c) { return logs::clear_all_data(c); }); }},
      {"p 2", store_p(2)},
  };
  // Reads both projects before they exist, so that the first logs also meet an earlier, empty
  // reading.
  expect_plain("empty");
  for (const auto& [what, step] : steps) {
    step(*this);
    expect_plain(what);
  }
}

// The commands' own shape (services::tags groups by key) follows the kept reading too.
TEST_F(FacetCounts, FeedTheGroupedTagValues) {
  store_logs("p", 12);
  (void)store.pool->run([](db::Connection& c) { return tags::get_values(c, models::ProjectId{"p"}); });
  // Stored after a reading of the first 12. A stale reading would give 12 below instead of 12 + 3,
  // as each log carries one log_level value.
  store_logs("p", 3);
  const auto grouped =
      store.pool->run([](db::Connection& c) { return tags::get_values(c, models::ProjectId{"p"}); });
  ASSERT_TRUE(grouped.ok());
  std::int64_t levels = 0;
  for (const auto& [key, values] : *grouped) {
    if (key != "log_level") continue;
    for (const auto& v : values)
      levels += v.count;
  }
  EXPECT_EQ(levels, 15);
}

// Counts the virtual machine steps of a connection's statements while it lives.
class Steps {
 public:
  explicit Steps(db::Connection& conn) : conn_(conn) {
    // With a period of 1 SQLite calls step for each virtual machine instruction. It holds a
    // pointer to this object, which is why the class can't be copied.
    sqlite3_progress_handler(conn_.handle(), 1, &Steps::step, this);
  }
  // The connection goes back to the pool and outlives this object, so the handler must be taken
  // off before the pointer dangles.
  ~Steps() { sqlite3_progress_handler(conn_.handle(), 0, nullptr, nullptr); }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  [[nodiscard]] std::int64_t taken() const { return taken_; }

 private:
  static int step(void* self) {
    ++static_cast<Steps*>(self)->taken_;
    // Any other value would make SQLite interrupt the running statement.
    return 0;
  }
  db::Connection& conn_;
  std::int64_t taken_ = 0;
};

// A reading after a live batch reads that batch, not the project again: beside a busy project too.
TEST_F(FacetCounts, ReadOnlyTheLogsStoredSince) {
  store_logs("p", 3000);
  store_logs("q", 3000);
  const auto steps_of = [&](const std::function<Status(db::Connection&)>& read) {
    auto taken = store.pool->run([&](db::Connection& c) -> Result<std::int64_t> {
      const Steps steps(c);
      BREVANE_TRY(read(c));
      return steps.taken();
    });
    EXPECT_TRUE(taken.ok());
    return taken.ok() ? *taken : -1;
  };
  const models::ProjectId p{"p"};
  const auto read_tags = [&](db::Connection& c) -> Status {
    BREVANE_TRY(tag_values(c, p));
    return {};
  };
  const auto read_buckets = [&](db::Connection& c) -> Status {
    BREVANE_TRY(bucket_counts(c, p));
    return {};
  };
  // These first readings find nothing kept and count the 3000 logs of p. They have to run before
  // the next store to give the measure for the later ones.
  const auto whole_tags = steps_of(read_tags);
  const auto whole_buckets = steps_of(read_buckets);
  store_logs("p", 10);
  store_logs("q", 10);
  // A fiftieth of the whole reading is roughly the cost of 60 of the 3000 logs, which leaves room
  // for the few stored since but not for a second full count.
  EXPECT_LT(steps_of(read_tags), whole_tags / 50);
  EXPECT_LT(steps_of(read_buckets), whole_buckets / 50);
  // Nothing new: no reading at all beyond the highest id.
  EXPECT_LT(steps_of(read_tags), 100);
}

// While a deletion runs, readings are neither kept nor added to.
TEST_F(FacetCounts, AreNotKeptWhileADeletionRuns) {
  store_logs("p", 30);
  const models::ProjectId p{"p"};
  const auto web = [&] {
    const auto counts = store.pool->run([&](db::Connection& c) { return bucket_counts(c, p); });
    EXPECT_TRUE(counts.ok());
    return counts.ok() ? text_of(*counts) : std::string();
  };
  {
    // Marks a deletion as running until the end of this block. The readings inside must come from
    // the tables each time.
    const db::Deleting deleting;
    EXPECT_EQ(web(), "p:api:10 p:web:10 p:worker:10 ");
    run([](db::Connection& c) -> Status {
      // Plain SQL, with no service call around it. Had the reading above been kept, web would
      // still show 10 logs below.
      BREVANE_TRY(c.execute("DELETE FROM logs WHERE bucket_id = 'p:web'"));
      return {};
    });
    EXPECT_EQ(web(), "p:api:10 p:worker:10 ");
  }
  EXPECT_EQ(web(), "p:api:10 p:worker:10 ");
  store_logs("p", 3);
  // Numbers 30 to 32 add one log to each bucket, on top of 10, 0 and 10.
  EXPECT_EQ(web(), "p:api:11 p:web:1 p:worker:11 ");
}

// A reading belongs to its database: another store with the same project reads its own.
TEST_F(FacetCounts, AreKeptPerDatabase) {
  store_logs("p", 6);
  const models::ProjectId p{"p"};
  const auto counts_in = [&](FacetStore& s) {
    const auto counts = s.store.pool->run([&](db::Connection& c) { return bucket_counts(c, p); });
    EXPECT_TRUE(counts.ok());
    return counts.ok() ? text_of(*counts) : std::string();
  };
  EXPECT_EQ(counts_in(*this), "p:api:2 p:web:2 p:worker:2 ");
  // Has its own numbering from 0, so its three logs fill the three buckets once, under the same
  // project and bucket ids as in the first store.
  FacetStore other;
  other.store_logs("p", 3);
  EXPECT_EQ(counts_in(other), "p:api:1 p:web:1 p:worker:1 ");
  // The first store's reading must still be its own after the other was read: 2 + 1 in each
  // bucket, not 1 + 1.
  store_logs("p", 3);
  EXPECT_EQ(counts_in(*this), "p:api:3 p:web:3 p:worker:3 ");
}

}  // namespace
}  // namespace brevane::services::facet_counts
