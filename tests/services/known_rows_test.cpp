#include "services/known_rows.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "support/store.hpp"

namespace brevane::services::ingest {
namespace {

std::unique_ptr<db::Connection> open_connection(const testing::TestStore& store, bool foreign_keys) {
  db::ConnectOptions options;
  options.foreign_keys = foreign_keys;
  return store.connect(options);
}

// A connection opened on the same thread after another one closed (perhaps at its address) gets neither
// its cache nor its answer about foreign keys: without them nothing would catch a stale entry.
TEST(KnownRowsOf, EachConnectionGetsACacheOfItsOwn) {
  testing::TestStore store;
  for (const bool foreign_keys : {true, false}) {
    auto first = open_connection(store, true);
    ASSERT_NE(first, nullptr);
    KnownRows* known = known_rows_of(*first);
    ASSERT_NE(known, nullptr);
    KnownRows::Learned learned;
    learned.projects = {"p"};
    known->learn(std::move(learned));
    ASSERT_EQ(known_rows_of(*first), known) << "the same connection keeps its cache";
    ASSERT_TRUE(known->has_project(models::ProjectId{"p"}));
    first.reset();

    auto second = open_connection(store, foreign_keys);
    ASSERT_NE(second, nullptr);
    KnownRows* again = known_rows_of(*second);
    if (!foreign_keys) {
      EXPECT_EQ(again, nullptr);
      continue;
    }
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->has_project(models::ProjectId{"p"}));
  }
}

}  // namespace
}  // namespace brevane::services::ingest
