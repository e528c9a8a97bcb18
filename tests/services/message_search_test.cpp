#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "queries/logs.hpp"
#include "services/ingest_store.hpp"
#include "services/logs.hpp"
#include "support/store.hpp"

namespace brevane::services::logs {
namespace {

using testing::TestStore;

struct Case {
  std::string search;
  std::string text;
  bool expected = false;
};

// The table the page's matcher test reads too, so that the page keeps exactly the rows the backend returns.
std::vector<Case> shared_cases() {
  std::ifstream in(BREVANE_TEST_FIXTURES "/like_match_cases.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto table = nlohmann::json::parse(text.str());
  std::vector<Case> out;
  for (const auto& c : table.at("cases"))
    out.push_back(
        {c.at("search").get<std::string>(), c.at("text").get<std::string>(), c.at("expected").get<bool>()});
  return out;
}

std::string shown(const std::string& s) {
  return nlohmann::json(s).dump();
}

TEST(MessageSearch, TheBackendMatchesTheSharedTable) {
  const auto cases = shared_cases();
  ASSERT_GT(cases.size(), 50u);

  // Every text of the table once, stored as ingestion stores a batch; ingestion skips an empty message, so
  // that one is written as a row directly (no row of the page has one, but the rule covers it).
  std::vector<std::string> texts;
  for (const auto& c : cases) {
    if (std::find(texts.begin(), texts.end(), c.text) == texts.end()) texts.push_back(c.text);
  }
  std::vector<models::SdkLogEntry> logs;
  for (const auto& text : texts) {
    models::SdkLogEntry e;
    e.bucket = "api";
    e.level = "info";
    e.message = text;
    e.timestamp = 1000;
    logs.push_back(std::move(e));
  }
  TestStore store;
  std::map<std::int64_t, std::string> text_of;
  auto done = store.pool->run([&](db::Connection& conn) -> Status {
    auto stored = ingest::store_batch(conn, "p", std::move(logs));
    if (stored.lost > 0) return *stored.failure;
    for (const auto& r : stored.stored.records)
      text_of.emplace(*r.entry.id, r.entry.message);
    models::LogEntry empty;
    empty.project_id = "p";
    empty.level = "info";
    empty.timestamp = 1000;
    BREVANE_TRY_ASSIGN(const auto id, queries::logs::insert(conn, empty, models::BucketId{"p:api"}));
    text_of.emplace(id.value, "");
    return {};
  });
  ASSERT_TRUE(done.ok()) << done.error().text;
  ASSERT_EQ(text_of.size(), texts.size());

  // Each search through the page's row and count commands and through the HTTP query.
  std::map<std::string, std::set<std::string>> found;
  for (const auto& c : cases) {
    if (found.contains(c.search)) continue;
    models::FilterConfig config;
    config.message_search = c.search;
    std::set<std::string> matched, matched_http;
    done = store.pool->run([&](db::Connection& conn) -> Status {
      BREVANE_TRY_ASSIGN(const auto rows, get_filtered(conn, {.project_id = "p", .filter_config = config}));
      BREVANE_TRY_ASSIGN(const auto count, count_filtered(conn, {.project_id = "p", .filter_config = config}));
      BREVANE_TRY_ASSIGN(const auto http,
                         query_filtered(conn, {.project_id = "p", .search = c.search, .limit = 200}));
      for (const auto& e : rows)
        matched.insert(text_of.at(*e.id));
      for (const auto& e : http.logs)
        matched_http.insert(text_of.at(*e.id));
      EXPECT_EQ(count, std::int64_t(rows.size())) << shown(c.search);
      return {};
    });
    ASSERT_TRUE(done.ok()) << shown(c.search) << ": " << done.error().text;
    EXPECT_EQ(matched_http, matched) << shown(c.search);
    found.emplace(c.search, std::move(matched));
  }

  for (const auto& c : cases)
    EXPECT_EQ(found.at(c.search).contains(c.text), c.expected) << shown(c.search) << " in " << shown(c.text);
}

}  // namespace
}  // namespace brevane::services::logs
