/*
 * Tests the workspace commands: listing, creating, updating, deleting and reordering. Answers are
 * parsed as JSON where single fields matter and compared as text elsewhere, and the stored rows
 * are read through the fixture to confirm the effect. A database without seed data still contains
 * the default workspace at position 0, which most expected positions build on. Ids of created
 * workspaces are random, so the tests take them from the create answer and splice them into later
 * arguments.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "support/command_fixture.hpp"

namespace brevane::commands {
namespace {

using nlohmann::json;
using testing::answer_text;
using testing::CommandFixture;

// For calls that must succeed. A failed call is reported with its arguments and answer, and null
// comes back instead of parsed text. The test goes on from there, so reading a string out of that
// null throws and ends it.
json call_json(CommandFixture& f, const std::string& name, const std::string& args = "{}") {
  const auto answer = f.call(name, args);
  EXPECT_TRUE(answer.ok()) << name << " " << args << ": " << answer_text(answer);
  return answer.ok() ? json::parse(*answer) : json();
}

// Two time formats are in use: listed rows show the stored form with a space, and a create answer
// uses RFC 3339 with a T, an offset of +00:00 and no fraction or one of 3, 6 or 9 digits.
const std::regex kStoredTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
const std::regex kRfc3339(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)");

TEST(WorkspaceCommands, FreshDatabaseListsTheDefaultWorkspace) {
  CommandFixture f(/*seeded=*/false);
  const auto answer = f.call("get_workspaces");
  ASSERT_TRUE(answer.ok());
  // Matching the raw text instead of parsed JSON also pins the order of the keys.
  const std::regex exact(
      R"(\[\{"id":"default","name":"Unsorted","icon":"inbox","position":0,"isDefault":true,"createdAt":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"\}\])");
  EXPECT_TRUE(std::regex_match(*answer, exact)) << *answer;
}

TEST(WorkspaceCommands, CreateTakesTheNextPositionAndAnswersTheRecordBuiltInMemory) {
  CommandFixture f(/*seeded=*/false);
  const auto created = call_json(f, "create_workspace", R"({"name":"Clients"})");
  const std::string id = created["id"];
  // The part after the prefix is a version 4 UUID: the third group starts with 4 and the fourth
  // with 8, 9, a or b.
  EXPECT_TRUE(
      std::regex_match(id, std::regex("workspace-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                      "[0-9a-f]{12}")))
      << id;
  EXPECT_EQ(created["name"], "Clients");
  EXPECT_TRUE(created["icon"].is_null());
  EXPECT_EQ(created["position"], 1);
  EXPECT_EQ(created["isDefault"], false);
  EXPECT_TRUE(std::regex_match(created["createdAt"].get<std::string>(), kRfc3339)) << created["createdAt"];
  EXPECT_EQ(created.size(), 6u);

  const auto listed = call_json(f, "get_workspaces");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1]["id"], id);
  // The same workspace now shows the stored time format, because the list is read from the
  // database.
  EXPECT_TRUE(std::regex_match(listed[1]["createdAt"].get<std::string>(), kStoredTime));

  const auto second = call_json(f, "create_workspace", R"({"name":"","icon":"work"})");
  EXPECT_EQ(second["position"], 2);
  EXPECT_EQ(second["icon"], "work");
  EXPECT_EQ(second["name"], "");

  EXPECT_EQ(answer_text(f.call("reorder_workspaces", R"({"updates":[{"id":")" + id +
                                                         R"(","position":5},{"id":"default","position":2}]})")),
            "null");
  // After the reorder the positions are 5, 2 and 2. The next one is the highest plus one, so 6,
  // and not the number of workspaces, which is 3.
  EXPECT_EQ(call_json(f, "create_workspace", R"({"name":"Next"})")["position"], 6);
}

TEST(WorkspaceCommands, CreateAtTheTopOfThePositionRangeSharesTheLastPosition) {
  CommandFixture f(/*seeded=*/false);
  // 2147483647 is the largest signed 32-bit value. One more would not fit, so the new workspace
  // gets the same position instead of an overflowed one.
  f.store.exec("UPDATE workspaces SET position = 2147483647");
  EXPECT_EQ(call_json(f, "create_workspace", R"({"name":"Last"})")["position"], 2147483647);
}

TEST(WorkspaceCommands, UpdateChangesOnlyTheGivenFields) {
  CommandFixture f(/*seeded=*/false);
  // The table has a single row here, so no condition is needed. Joining text with NULL gives NULL
  // in SQL, hence the ifnull.
  const auto row = [&] { return f.scalar("SELECT name || '|' || ifnull(icon, 'NULL') FROM workspaces"); };
  struct Case {
    const char* args;
    const char* after;
  };
  // A null field counts as not given: the third case sets the name and keeps the icon star. An
  // empty string is a value and is stored. An unknown id answers null and changes nothing.
  for (const auto& c : {
           Case{R"({"id":"default","icon":"star"})", "Unsorted|star"},
           Case{R"({"id":"default"})", "Unsorted|star"},
           Case{R"({"id":"default","name":"Inbox","icon":null})", "Inbox|star"},
           Case{R"({"id":"default","icon":""})", "Inbox|"},
           Case{R"({"id":"missing","name":"x","icon":"y"})", "Inbox|"},
       }) {
    EXPECT_EQ(answer_text(f.call("update_workspace", c.args)), "null") << c.args;
    EXPECT_EQ(row(), c.after) << c.args;
  }
}

TEST(WorkspaceCommands, DeleteProtectsTheDefaultAndMovesProjectsBack) {
  CommandFixture f;
  const std::string id = call_json(f, "create_workspace", R"({"name":"Team"})")["id"];
  for (const char* project : {"web", "api"}) {
    EXPECT_EQ(answer_text(f.call("move_project_to_workspace", std::string(R"({"projectId":")") + project +
                                                                  R"(","workspaceId":")" + id + "\"}")),
              "null");
  }
  // Only the default workspace is refused; an id that does not exist is accepted without effect.
  EXPECT_EQ(answer_text(f.call("delete_workspace", R"({"id":"default"})")),
            "error: Cannot delete default workspace");
  EXPECT_EQ(answer_text(f.call("delete_workspace", R"({"id":"nothing"})")), "null");
  EXPECT_EQ(answer_text(f.call("delete_workspace", "{\"id\":\"" + id + "\"}")), "null");
  EXPECT_EQ(f.scalar("SELECT group_concat(id || '@' || workspace_id) FROM projects"),
            "web@default,api@default");
  // The logs are still there, so the projects were moved to the default workspace and not deleted
  // along with their old one.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM logs"), "6");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM workspaces"), "1");
}

TEST(WorkspaceCommands, ReorderIsOneTransaction) {
  CommandFixture f(/*seeded=*/false);
  const std::string a = call_json(f, "create_workspace", R"({"name":"A"})")["id"];
  const std::string b = call_json(f, "create_workspace", R"({"name":"B"})")["id"];
  const auto positions = [&] {
    return f.scalar("SELECT group_concat(name || '=' || position) FROM workspaces");
  };
  ASSERT_EQ(positions(), "Unsorted=0,A=1,B=2");

  EXPECT_EQ(answer_text(f.call("reorder_workspaces", R"({"updates":[]})")), "null");
  // Updates apply in order, so A gets 7 and then 4. The unknown id is skipped, an update may also
  // be an array of id and position, and negative positions are allowed.
  EXPECT_EQ(answer_text(f.call("reorder_workspaces", R"({"updates":[{"id":")" + a +
                                                         R"(","position":7},{"id":"ghost","position":1},[")" +
                                                         b + R"(",-3],{"id":")" + a + R"(","position":4}]})")),
            "null");
  EXPECT_EQ(positions(), "Unsorted=0,A=4,B=-3");

  // A statement that fails half-way leaves no position of the call changed.
  f.store.exec(
      "CREATE TRIGGER refuse_666 BEFORE UPDATE OF position ON workspaces WHEN NEW.position = 666 "
      "BEGIN SELECT RAISE(ABORT, 'position refused'); END");
  // The update of A to 1 succeeds before the trigger refuses B. ABORT undoes only the statement
  // that failed, so A returns to 4 only if the command rolls back the whole transaction.
  EXPECT_EQ(
      answer_text(f.call("reorder_workspaces", R"({"updates":[{"id":")" + a + R"(","position":1},{"id":")" + b +
                                                   R"(","position":666}]})")),
      "error: error returned from database: (code: 1811) position refused");
  EXPECT_EQ(positions(), "Unsorted=0,A=4,B=-3");
  // The connection is usable again: no transaction was left open.
  EXPECT_EQ(answer_text(f.call("reorder_workspaces", R"({"updates":[{"id":")" + b + R"(","position":9}]})")),
            "null");
  EXPECT_EQ(positions(), "Unsorted=0,A=4,B=9");
}

}  // namespace
}  // namespace brevane::commands
