#include "services/ingest_store.hpp"

#include <gtest/gtest.h>

#include "support/store.hpp"

namespace brevane::services::ingest {
namespace {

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
    BREVANE_TRY(c.execute_script("DROP TRIGGER IF EXISTS refuse"));
    return batch;
  });
  EXPECT_TRUE(done.ok()) << done.error().text;
  return std::move(done).value();
}

TEST(StoreBatch, AFailingStatementDropsOnlyItsRecord) {
  testing::TestStore store;
  const auto batch =
      store_on_one_connection(store,
                              "CREATE TEMP TRIGGER refuse BEFORE INSERT ON logs WHEN NEW.message = 'bad' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                              records({"one", "bad", "three"}));
  EXPECT_EQ(messages(batch), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(*batch.records[0].entry.id, 1);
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
  EXPECT_EQ(messages(batch), (std::vector<std::string>{"one", "three"}));
  EXPECT_TRUE(batch.created_project.has_value()) << "the retry created the project again";
  EXPECT_EQ(batch.created_buckets.size(), 1u);
  EXPECT_EQ(store.scalar("SELECT group_concat(message, ',') FROM logs"), "one,three");
  EXPECT_EQ(store.scalar("SELECT count(*) FROM filters"), "1");
}

TEST(StoreBatch, ATransactionThatCannotBeginStoresRecordByRecord) {
  testing::TestStore store;
  auto done = store.pool->run([&](db::Connection& c) -> Result<StoredBatch> {
    BREVANE_TRY(c.execute_script("BEGIN"));  // BEGIN IMMEDIATE inside it fails
    StoredBatch batch = store_batch(c, "p", records({"one", "two"})).stored;
    BREVANE_TRY(c.execute_script("COMMIT"));
    return batch;
  });
  ASSERT_TRUE(done.ok()) << done.error().text;
  EXPECT_EQ(messages(*done), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(store.scalar("SELECT count(*) FROM logs"), "2");
}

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
