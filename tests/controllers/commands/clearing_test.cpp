/*
 * Checks what the three clearing commands delete and what they leave, by calling them through the
 * fixture and then reading the tables with SQL. Clearing by scope also drops tag rows that no
 * remaining log uses, clearing all logs leaves the tag rows in place, and clearing all data resets
 * everything but the preferences. The tests build fresh fixtures, so the expected ids and tags
 * start from the same seeded rows.
 */
#include <gtest/gtest.h>

#include "support/command_fixture.hpp"

namespace brevane::commands {
namespace {

using testing::answer_text;
using testing::CommandFixture;

struct State {
  std::string logs;  // ids left
  std::string tags;  // project:key=value of the tag rows left
};

// The inner SELECTs sort the rows so that the joined text can be compared as a whole. Over no rows
// group_concat gives NULL, which ifnull turns into an empty text.
State state_of(CommandFixture& f) {
  return {
      f.scalar("SELECT ifnull(group_concat(id), '') FROM (SELECT id FROM logs ORDER BY id)"),
      f.scalar("SELECT ifnull(group_concat(t), '') FROM (SELECT project_id || ':' || key || '=' || value AS t "
               "FROM tags ORDER BY project_id, key, value)")};
}

// The tag rows of the seeded store in the order state_of reads them. Upper case sorts first, so
// region=EU stands before region=eu.
constexpr auto kAllTags =
    "api:log_level=error,api:log_level=info,api:region=eu,web:browser=firefox,web:log_level=error,"
    "web:log_level=info,web:log_level=warn,web:region=EU,web:region=eu,web:region=us";

// The answer is the number of logs deleted, not of tags. A null argument counts as one not given,
// and with neither argument the scope is the whole store.
TEST(ClearingCommands, ClearLogsDeletesItsScopeAndTheTagsThatNoLongerApply) {
  struct Case {
    const char* name;
    const char* args;
    const char* answer;
    State after;
  };
  // In the seeded store web holds logs 1, 2, 3 and 5, and api holds 4 and 6. Clearing web:frontend
  // removes 1 and 3; web keeps log_level=error, region=EU and region=us because logs 2 and 5 still
  // carry them. Clearing api:main with project web removes 4 and 6, yet the api tags stay, since
  // only the tags of web are looked at.
  for (const auto& c : {
           Case{"nothing given", "{}", "6", {"", ""}},
           Case{"nulls", R"({"projectId":null,"bucketId":null})", "6", {"", ""}},
           Case{"project",
                R"({"projectId":"web"})",
                "4",
                {"4,6", "api:log_level=error,api:log_level=info,api:region=eu"}},
           // The frontend logs alone carried browser=firefox, info and warn.
           Case{"bucket alone",
                R"({"bucketId":"web:frontend"})",
                "2",
                {"2,4,5,6",
                 "api:log_level=error,api:log_level=info,api:region=eu,web:log_level=error,"
                 "web:region=EU,web:region=us"}},
           Case{"bucket and its project",
                R"({"bucketId":"web:backend","projectId":"web"})",
                "2",
                {"1,3,4,6",
                 "api:log_level=error,api:log_level=info,api:region=eu,web:browser=firefox,"
                 "web:log_level=info,web:log_level=warn,web:region=eu"}},
           // The bucket's logs go; the clean-up looks at the project named.
           Case{"bucket of another project",
                R"({"bucketId":"api:main","projectId":"web"})",
                "2",
                {"1,2,3,5",
                 "api:log_level=error,api:log_level=info,api:region=eu,web:browser=firefox,"
                 "web:log_level=error,web:log_level=info,web:log_level=warn,web:region=EU,"
                 "web:region=eu,web:region=us"}},
           Case{"empty scope", R"({"bucketId":"web:none"})", "0", {"1,2,3,4,5,6", kAllTags}},
           Case{"empty project scope still drops its tags",
                R"({"projectId":"nobody"})",
                "0",
                {"1,2,3,4,5,6", kAllTags}},
           Case{"bad argument",
                R"({"projectId":7})",
                "error: invalid args `projectId` for command `clear_logs`: invalid type: integer `7`, expected "
                "a "
                "string",
                {"1,2,3,4,5,6", kAllTags}},
       }) {
    // A new store for each case, because the one before may have deleted rows.
    CommandFixture f;
    EXPECT_EQ(answer_text(f.call("clear_logs", c.args)), c.answer) << c.name;
    const State after = state_of(f);
    EXPECT_EQ(after.logs, c.after.logs) << c.name;
    EXPECT_EQ(after.tags, c.after.tags) << c.name;
    // Clearing logs never removes the buckets or projects that held them, even when they end up
    // empty.
    EXPECT_EQ(f.scalar("SELECT count(*) FROM buckets"), "3") << c.name;
    EXPECT_EQ(f.scalar("SELECT count(*) FROM projects"), "2") << c.name;
  }
}

TEST(ClearingCommands, ClearAllLogsKeepsTagRowsButNoneIsListed) {
  CommandFixture f;
  EXPECT_EQ(answer_text(f.call("clear_all_logs")), "6");
  EXPECT_EQ(state_of(f).logs, "");
  // Differs from clear_logs without arguments, which leaves no tag rows.
  EXPECT_EQ(state_of(f).tags, kAllTags);
  EXPECT_EQ(f.scalar("SELECT count(*) FROM log_tag_map"), "0");
  // Tag values are listed through the tag map, so rows without a mapped log do not show.
  EXPECT_EQ(answer_text(f.call("get_tag_values", R"({"projectId":"web"})")), "{}");
  EXPECT_EQ(answer_text(f.call("get_buckets", R"({"projectId":"api"})")).substr(0, 15), R"([{"id":"api:mai)");
  EXPECT_EQ(answer_text(f.call("clear_all_logs")), "0");
}

TEST(ClearingCommands, ClearAllDataLeavesOneFreshDefaultWorkspaceAndThePreferences) {
  CommandFixture f;
  // A second workspace, so that the check below can tell a reset from a mere clearing of the
  // default one.
  f.store.exec("INSERT INTO workspaces (id, name, icon, position) VALUES ('w2', 'Two', 'star', 3)");
  ASSERT_EQ(answer_text(f.call("set_app_preference", R"({"key":"zoom_level","value":"1.2"})")), "null");
  // The second round starts from an already cleared store and must end in the same state, without
  // a clash over the default workspace.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(answer_text(f.call("clear_all_data")), "null");
    for (const char* table : {"log_tag_map", "tags", "logs", "filters", "buckets", "projects"}) {
      EXPECT_EQ(f.scalar(std::string("SELECT count(*) FROM ") + table), "0") << table;
    }
    // Several rows would be joined by commas, so this one text also proves that a single workspace
    // is left.
    EXPECT_EQ(
        f.scalar("SELECT group_concat(id || '|' || name || '|' || ifnull(icon, 'NULL') || '|' || position || "
                 "'|' || is_default) FROM workspaces"),
        "default|Unsorted|NULL|0|1");
    EXPECT_EQ(answer_text(f.call("get_projects")), "[]");
  }
  EXPECT_EQ(f.scalar("SELECT group_concat(key || '=' || value) FROM app_preferences"),
            "theme=auto,zoom_level=1.2");
}

TEST(ClearingCommands, ClearAllDataStopsAtTheFirstFailingStatement) {
  CommandFixture f;
  // The trigger fires for each bucket row about to be deleted and aborts that statement, which
  // makes the command fail midway.
  f.store.exec("CREATE TRIGGER keep_buckets BEFORE DELETE ON buckets BEGIN SELECT RAISE(ABORT, 'kept'); END");
  EXPECT_EQ(answer_text(f.call("clear_all_data")), "error: error returned from database: (code: 1811) kept");
  // What was deleted before the failing statement stays deleted; the command does not roll it
  // back.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM logs"), "0");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM filters"), "0");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM buckets"), "3");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM projects"), "2");
}

}  // namespace
}  // namespace brevane::commands
