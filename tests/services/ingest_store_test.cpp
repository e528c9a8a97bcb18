/*
 * Checks how batches of logs are stored when SQLite gets in the way, and that the result tells
 * what was stored, created and lost. Failures are brought about with temporary triggers, a lock
 * held by a second connection, a transaction already open, or a limit on the database size. The
 * expected path is from one transaction for a group of batches, to one per batch, to record by
 * record, so that a bad record costs only itself. Each case compares the returned batches with the
 * rows found by SQL. The later cases also pass a KnownRows cache from one call to the next.
 */
#include "services/ingest_store.hpp"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "db/errors.hpp"

#include "support/store.hpp"

namespace brevane::services::ingest {
namespace {

// The records differ only in their message. They share one bucket and one level, so a batch for a
// new project creates a single bucket and a single log_level value.
std::vector<models::SdkLogEntry> records(std::initializer_list<const char*> messages) {
  std::vector<models::SdkLogEntry> out;
  for (const char* m : messages) {
    models::SdkLogEntry e;
    e.bucket = "b";
    e.level = "info";
    e.message = m;
    e.timestamp = 1;
    out.push_back(std::move(e));
  }
  return out;
}

// Lists what the result claims was stored, in its order. The tables are checked separately with
// scalar().
std::vector<std::string> messages(const StoredBatch& batch) {
  std::vector<std::string> out;
  for (const auto& r : batch.records)
    out.push_back(r.entry.message);
  return out;
}

// `setup` runs on the connection first (temporary triggers live on one connection only).
StoredBatch store_on_one_connection(testing::TestStore& store, const std::string& setup,
                                    std::vector<models::SdkLogEntry> logs) {
  auto done = store.pool->run([&](db::Connection& c) -> Result<StoredBatch> {
    if (!setup.empty()) BREVANE_TRY(c.execute_script(setup));
    StoredBatch batch = store_batch(c, "p", std::move(logs)).stored;
    // The connection returns to the pool, where a trigger left behind would refuse inserts of
    // later users. The setups name their trigger refuse for this, and IF EXISTS covers an empty
    // setup.
    BREVANE_TRY(c.execute_script("DROP TRIGGER IF EXISTS refuse"));
    return batch;
  });
  EXPECT_TRUE(done.ok()) << done.error().text;
  return std::move(done).value();
}

// RAISE(ABORT) undoes the failing statement but leaves the transaction open, so the records before
// and after it can still be committed together.
TEST(StoreBatch, AFailingStatementDropsOnlyItsRecord) {
  testing::TestStore store;
  const auto batch =
      store_on_one_connection(store,
                              "CREATE TEMP TRIGGER refuse BEFORE INSERT ON logs WHEN NEW.message = 'bad' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                              records({"one", "bad", "three"}));
  EXPECT_EQ(messages(batch), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(*batch.records[0].entry.id, 1);
  // The refused insert used up no id, so the third message gets 2.
  EXPECT_EQ(*batch.records[1].entry.id, 2) << "ids come from the inserting connection";
  EXPECT_TRUE(batch.created_project.has_value());
  ASSERT_EQ(batch.created_buckets.size(), 1u);
  EXPECT_EQ(store.scalar("SELECT group_concat(message, ',') FROM logs"), "one,three");
}

TEST(StoreBatch, ATransactionThatFailsAsAWholeIsRetriedRecordByRecord) {
  testing::TestStore store;
  // RAISE(ROLLBACK) ends the whole transaction; record by record it only fails its own statement.
  const auto batch =
      store_on_one_connection(store,
                              "CREATE TEMP TRIGGER refuse BEFORE INSERT ON logs WHEN NEW.message = 'bad' "
                              "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END",
                              records({"one", "bad", "three"}));
  // The rollback also took the record stored before the bad one. It has to be stored again, and
  // appear once in both the result and the table.
  EXPECT_EQ(messages(batch), (std::vector<std::string>{"one", "three"}));
  EXPECT_TRUE(batch.created_project.has_value()) << "the retry created the project again";
  EXPECT_EQ(batch.created_buckets.size(), 1u);
  EXPECT_EQ(store.scalar("SELECT group_concat(message, ',') FROM logs"), "one,three");
  // Creating the project ran twice, but the first run's rows went with the rollback, so one filter
  // is left.
  EXPECT_EQ(store.scalar("SELECT count(*) FROM filters"), "1");
}

TEST(StoreBatch, ATransactionThatCannotBeginStoresRecordByRecord) {
  testing::TestStore store;
  auto done = store.pool->run([&](db::Connection& c) -> Result<StoredBatch> {
    BREVANE_TRY(c.execute_script("BEGIN"));  // BEGIN IMMEDIATE inside it fails
    StoredBatch batch = store_batch(c, "p", records({"one", "two"})).stored;
    // Fails if storing the records ended the outer transaction, so this also checks that it was
    // left open for its owner.
    BREVANE_TRY(c.execute_script("COMMIT"));
    return batch;
  });
  ASSERT_TRUE(done.ok()) << done.error().text;
  EXPECT_EQ(messages(*done), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(store.scalar("SELECT count(*) FROM logs"), "2");
}

// The trigger refuses only the link to the log_level value, not the one to k=v. The log itself
// must stay, and although its tag values are new, the record must not announce them.
TEST(StoreBatch, AFailingTagStatementKeepsTheRecordWithoutTheEvent) {
  testing::TestStore store;
  auto logs = records({"one"});
  logs[0].tags = models::StringMap{{"k", "v"}};
  const auto batch = store_on_one_connection(store,
                                             "CREATE TEMP TRIGGER refuse BEFORE INSERT ON log_tag_map WHEN "
                                             "(SELECT key FROM tags WHERE id = NEW.tag_id) "
                                             "= 'log_level' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                             std::move(logs));
  ASSERT_EQ(batch.records.size(), 1u);
  EXPECT_FALSE(batch.records[0].new_tag_value) << "no tags-updated after a failure";
}

}  // namespace
}  // namespace brevane::services::ingest

namespace brevane::services::ingest {
namespace {

std::vector<services::ingest::IngestRecord> prepared(const std::string& project,
                                                     std::initializer_list<const char*> msgs) {
  return prepare_records(project, records(msgs));
}

services::ingest::PendingBatch pending(const std::string& project, std::initializer_list<const char*> msgs) {
  services::ingest::PendingBatch b;
  b.project_id = project;
  b.records = prepared(project, msgs);
  return b;
}

// A connection outside the pool, so a test can choose how long SQLite itself waits for a lock and
// can keep using the same connection.
std::unique_ptr<db::Connection> open_connection(const testing::TestStore& store,
                                                std::chrono::milliseconds busy) {
  db::ConnectOptions options;
  options.busy_timeout = busy;
  return store.connect(options);
}

TEST(StoreBatches, ABusyDatabaseIsWaitedOutPastTheBusyTimeOut) {
  testing::TestStore store;
  auto writer = open_connection(store, std::chrono::milliseconds(100));
  auto other = open_connection(store, std::chrono::milliseconds(100));
  // Takes the write lock before the thread starts, so the writer is sure to meet a locked
  // database.
  ASSERT_TRUE(other->execute_script("BEGIN IMMEDIATE").ok());
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // seven busy time-outs
    (void)other->execute_script("COMMIT");
  });
  // SQLite gives up after about 100 ms each time while the lock is held for 700 ms, so the batch
  // gets through only if store_batch keeps trying after a busy error.
  const BatchResult result = store_batch(*writer, "p", records({"one", "two", "three"}));
  // Joined before the checks and before the connection it uses goes away. Destroying a thread that
  // is still joinable would end the program.
  holder.join();
  EXPECT_EQ(result.lost, 0u);
  EXPECT_EQ(messages(result.stored), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(store.scalar("SELECT group_concat(message, ',') FROM logs"), "one,two,three");
}

TEST(StoreBatches, QueuedBatchesShareOneTransactionInOrder) {
  testing::TestStore store;
  auto conn = open_connection(store, std::chrono::milliseconds(5000));
  auto a = pending("p", {"a1", "a2"});
  auto b = pending("q", {"b1"});
  auto c = pending("p", {"c1"});
  // Results come back in the order of these pointers, one for each batch, also where two batches
  // belong to the same project.
  services::ingest::PendingBatch* const batches[] = {&a, &b, &c};
  KnownRows known;
  const auto results = store_batches(*conn, &known, batches);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(messages(results[0].stored), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(messages(results[1].stored), (std::vector<std::string>{"b1"}));
  // Ids run on through the group: a1, a2 and b1 take 1 to 3, so c1 gets 4.
  EXPECT_EQ(*results[2].stored.records[0].entry.id, 4);
  EXPECT_TRUE(results[0].stored.created_project.has_value());
  EXPECT_TRUE(results[1].stored.created_project.has_value());
  EXPECT_FALSE(results[2].stored.created_project.has_value()) << "created by the first batch";
  EXPECT_EQ(results[0].stored.created_buckets.size(), 1u);
  // The first batch already made bucket b in p, so it isn't reported a second time.
  EXPECT_TRUE(results[2].stored.created_buckets.empty());
  EXPECT_TRUE(results[0].stored.records[0].new_tag_value);
  EXPECT_FALSE(results[2].stored.records[0].new_tag_value) << "log_level=info exists by then";
  EXPECT_EQ(store.scalar("SELECT group_concat(message, ',') FROM logs ORDER BY id"), "a1,a2,b1,c1");
}

TEST(StoreBatches, AFailedGroupFallsBackPerBatchThenPerRecord) {
  testing::TestStore store;
  auto conn = open_connection(store, std::chrono::milliseconds(5000));
  ASSERT_TRUE(conn->execute_script("CREATE TEMP TRIGGER refuse BEFORE INSERT ON logs WHEN NEW.message = 'bad' "
                                   "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END")
                  .ok());
  auto a = pending("p", {"a1"});
  auto b = pending("p", {"b1", "bad", "b3"});
  auto c = pending("p", {"c1"});
  services::ingest::PendingBatch* const batches[] = {&a, &b, &c};
  KnownRows known;
  // The bad record rolls back the whole group, a1 included. Each batch is then tried alone: the
  // first and third go in whole, while the second fails again and is split into its records.
  const auto results = store_batches(*conn, &known, batches);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].lost, 0u);
  // The first attempt created p and was undone. The batch that finally creates it must report it,
  // which also means that nothing learned in the undone attempt may be taken as existing.
  EXPECT_TRUE(results[0].stored.created_project.has_value()) << "the group's work was undone";
  EXPECT_EQ(messages(results[1].stored), (std::vector<std::string>{"b1", "b3"}));
  EXPECT_EQ(results[1].lost, 1u);
  ASSERT_TRUE(results[1].failure.has_value());
  EXPECT_NE(results[1].failure->text.find("refused"), std::string::npos) << results[1].failure->text;
  EXPECT_EQ(results[2].lost, 0u);
  // The fallback keeps the order of the batches and of the records within them, with only the
  // refused one left out.
  EXPECT_EQ(store.scalar("SELECT group_concat(message, ',') FROM logs ORDER BY id"), "a1,b1,b3,c1");
  EXPECT_EQ(store.scalar("SELECT count(*) FROM projects"), "1");
  EXPECT_EQ(store.scalar("SELECT count(*) FROM filters"), "1");
}

TEST(StoreBatches, RowsDeletedBehindTheCacheAreCreatedAgain) {
  testing::TestStore store;
  auto conn = open_connection(store, std::chrono::milliseconds(5000));
  KnownRows known;
  auto first = pending("p", {"one"});
  first.records[0].entry.tags = models::StringMap{{"k", "v"}};
  services::ingest::PendingBatch* const one[] = {&first};
  ASSERT_EQ(store_batches(*conn, &known, one)[0].lost, 0u);
  // Without p in the cache the deletions below would have no stale entry to run into, and the test
  // would prove nothing.
  ASSERT_TRUE(known.has_project(models::ProjectId{"p"}));

  // What the clearing and deleting commands do, behind the cache's back.
  ASSERT_TRUE(conn->execute_script("DELETE FROM tags").ok());
  auto second = pending("p", {"two"});
  second.records[0].entry.tags = models::StringMap{{"k", "v"}};
  services::ingest::PendingBatch* const two[] = {&second};
  auto again = store_batches(*conn, &known, two);
  ASSERT_EQ(again[0].stored.records.size(), 1u);
  EXPECT_TRUE(again[0].stored.records[0].new_tag_value);
  // The second log is linked to k=v and to log_level=info. Both values were deleted, so links made
  // with remembered ids would point to missing rows.
  EXPECT_EQ(store.scalar("SELECT count(*) FROM log_tag_map WHERE log_id = 2"), "2");

  // Takes the project's bucket and logs along, as the last checks show: the bucket is created anew
  // and only the third message is left.
  ASSERT_TRUE(conn->execute_script("DELETE FROM projects").ok());
  auto third = pending("p", {"three"});
  services::ingest::PendingBatch* const three[] = {&third};
  auto recreated = store_batches(*conn, &known, three);
  EXPECT_EQ(recreated[0].lost, 0u);
  EXPECT_TRUE(recreated[0].stored.created_project.has_value());
  EXPECT_EQ(recreated[0].stored.created_buckets.size(), 1u);
  EXPECT_EQ(store.scalar("SELECT group_concat(message, ',') FROM logs"), "three");
}

TEST(StoreBatches, AFullDiskLosesRecordsWithTheReasonAndStoresOnceThereIsRoom) {
  testing::TestStore store;
  auto conn = open_connection(store, std::chrono::milliseconds(5000));
  const std::string pages = store.scalar("PRAGMA page_count");
  // Sets the limit to the present size, so the database can't grow by a single page and behaves as
  // on a full disk. The limit belongs to this connection, so it must be the one that stores.
  ASSERT_TRUE(conn->execute_script("PRAGMA max_page_count = " + pages).ok());
  auto big = records({"x", "y", "z"});
  // 20000 bytes for each message are far more than the free space in existing pages could take, so
  // the insert needs new pages.
  for (auto& r : big)
    r.message = std::string(20000, r.message[0]);
  // Not moved, because the same records are stored again once there is room.
  const BatchResult full = store_batch(*conn, "p", big);
  EXPECT_EQ(full.lost, 3u);
  ASSERT_TRUE(full.failure.has_value());
  EXPECT_NE(full.failure->text.find("full"), std::string::npos) << full.failure->text;
  // A full disk would hit the next record just as well, so the error must not count as the fault
  // of one statement, unlike a refusal by a trigger.
  EXPECT_FALSE(db::concerns_only_the_statement(*full.failure));
  EXPECT_EQ(store.scalar("SELECT count(*) FROM logs"), "0");

  ASSERT_TRUE(conn->execute_script("PRAGMA max_page_count = 1000000").ok());
  // The same connection works again after the failure, so the failed attempt can't have left a
  // transaction open or broken on it.
  const BatchResult room = store_batch(*conn, "p", big);
  EXPECT_EQ(room.lost, 0u);
  EXPECT_EQ(store.scalar("SELECT count(*) FROM logs"), "3");
}

}  // namespace
}  // namespace brevane::services::ingest
