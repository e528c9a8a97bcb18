/*
 * Runs the project commands by name with JSON arguments and compares each answer as text, then
 * queries the database where the answer alone does not show the effect. Each test builds its own
 * fixture, whose seeded data holds the two projects web and api. Within a test the state carries
 * over: a row in a case table sees what the rows before it changed, so the order of the cases
 * matters. Commands that change something answer null on success, also when the project named does
 * not exist.
 */
#include <gtest/gtest.h>

#include "support/command_fixture.hpp"

namespace brevane::commands {
namespace {

using testing::answer_text;
using testing::CommandFixture;

TEST(ProjectCommands, ListsOldestFirstAndByWorkspace) {
  CommandFixture f;
  // Fixed creation times make the whole answer comparable as text and put api one day before web.
  f.store.exec("UPDATE projects SET created_at = '2026-01-02 00:00:00' WHERE id = 'web'");
  f.store.exec("UPDATE projects SET created_at = '2026-01-01 00:00:00' WHERE id = 'api'");
  f.store.exec("INSERT INTO workspaces (id, name, position) VALUES ('w2', 'Two', 1)");
  struct Case {
    const char* args;
    const char* answer;
  };
  // An absent workspaceId and a null one both mean no filter. A workspace without projects and one
  // that does not exist both give an empty list, not an error.
  for (const auto& c : {
           Case{"{}",
                R"([{"id":"api","workspaceId":"default","name":"api","createdAt":"2026-01-01 00:00:00"},)"
                R"({"id":"web","workspaceId":"default","name":"web","createdAt":"2026-01-02 00:00:00"}])"},
           Case{R"({"workspaceId":null})",
                R"([{"id":"api","workspaceId":"default","name":"api","createdAt":"2026-01-01 00:00:00"},)"
                R"({"id":"web","workspaceId":"default","name":"web","createdAt":"2026-01-02 00:00:00"}])"},
           Case{R"({"workspaceId":"w2"})", "[]"},
           Case{R"({"workspaceId":"nothing"})", "[]"},
       }) {
    EXPECT_EQ(answer_text(f.call("get_projects", c.args)), c.answer) << c.args;
  }
  EXPECT_EQ(answer_text(f.call("move_project_to_workspace", R"({"projectId":"web","workspaceId":"w2"})")),
            "null");
  // The move changes workspaceId only; name and createdAt come back as they were.
  EXPECT_EQ(answer_text(f.call("get_projects", R"({"workspaceId":"w2"})")),
            R"([{"id":"web","workspaceId":"w2","name":"web","createdAt":"2026-01-02 00:00:00"}])");
}

TEST(ProjectCommands, RenameAndMoveChangeOneRow) {
  CommandFixture f;
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
    const char* web_after;  // name|workspace of the project web afterwards
  };
  // The second case empties the name, so web reads "|default" from then on. That value staying put
  // shows that the calls for ghost and the refused move touched nothing. A workspace that does not
  // exist is caught by the foreign key, and the database's error text becomes the answer.
  for (const auto& c : {
           Case{"rename_project", R"({"projectId":"web","name":"Web shop"})", "null", "Web shop|default"},
           Case{"rename_project", R"({"projectId":"web","name":""})", "null", "|default"},
           Case{"rename_project", R"({"projectId":"ghost","name":"x"})", "null", "|default"},
           Case{"move_project_to_workspace", R"({"projectId":"web","workspaceId":"nowhere"})",
                "error: error returned from database: (code: 787) FOREIGN KEY constraint failed", "|default"},
           Case{"move_project_to_workspace", R"({"projectId":"ghost","workspaceId":"default"})", "null",
                "|default"},
       }) {
    EXPECT_EQ(answer_text(f.call(c.command, c.args)), c.answer) << c.command << " " << c.args;
    EXPECT_EQ(f.scalar("SELECT name || '|' || workspace_id FROM projects WHERE id = 'web'"), c.web_after)
        << c.args;
  }
  // Renaming or moving ghost must not insert a row for it either.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM projects"), "2");
}

TEST(ProjectCommands, DeleteCascadesToEverythingOfTheProject) {
  CommandFixture f;
  // The second row names the first as its parent, so the delete has to cope with filters that
  // refer to each other.
  f.store.exec(
      "INSERT INTO filters (id, project_id, parent_id, type, name, position) VALUES "
      "('folder-1', 'web', NULL, 'folder', 'F', 1), ('filter-2', 'web', 'folder-1', 'filter', 'G', 2)");
  EXPECT_EQ(answer_text(f.call("delete_project", R"({"projectId":"web"})")), "null");
  // Checking api as well catches a delete whose condition is too wide: web must have no rows left
  // in a table while api still has some.
  for (const char* table : {"buckets", "filters", "logs", "tags"}) {
    EXPECT_EQ(f.scalar(std::string("SELECT count(*) FROM ") + table + " WHERE project_id = 'web'"), "0")
        << table;
    EXPECT_NE(f.scalar(std::string("SELECT count(*) FROM ") + table + " WHERE project_id = 'api'"), "0")
        << table;
  }
  // Mappings are looked up through their log: a row whose log_id is no longer in logs was left
  // behind by the delete.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM log_tag_map WHERE log_id NOT IN (SELECT id FROM logs)"), "0");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM workspaces"), "1");
  EXPECT_EQ(answer_text(f.call("get_project_settings", R"({"projectId":"web"})")), "error: Project not found");
  // Deleting twice is no error, although reading the settings of the deleted project is.
  EXPECT_EQ(answer_text(f.call("delete_project", R"({"projectId":"web"})")), "null");
}

TEST(ProjectCommands, SettingsAreStoredAndAnswered) {
  CommandFixture f;
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
  };
  // An update replaces both settings. After 30 is stored, an update without logRetentionDays
  // writes null instead of keeping 30. A negative number such as -2 is stored and returned as
  // given. Project ids are compared with case, so WEB is not web.
  for (const auto& c : {
           Case{"get_project_settings", R"({"projectId":"web"})",
                R"({"projectId":"web","logRetentionDays":null,"autoDeleteOldLogs":false})"},
           Case{"update_project_settings",
                R"({"projectId":"web","logRetentionDays":30,"autoDeleteOldLogs":true})", "null"},
           Case{"get_project_settings", R"({"projectId":"web"})",
                R"({"projectId":"web","logRetentionDays":30,"autoDeleteOldLogs":true})"},
           Case{"update_project_settings", R"({"projectId":"web","autoDeleteOldLogs":true})", "null"},
           Case{"get_project_settings", R"({"projectId":"web"})",
                R"({"projectId":"web","logRetentionDays":null,"autoDeleteOldLogs":true})"},
           Case{"update_project_settings",
                R"({"projectId":"web","logRetentionDays":-2,"autoDeleteOldLogs":false})", "null"},
           Case{"get_project_settings", R"({"projectId":"web"})",
                R"({"projectId":"web","logRetentionDays":-2,"autoDeleteOldLogs":false})"},
           Case{"update_project_settings",
                R"({"projectId":"ghost","logRetentionDays":1,"autoDeleteOldLogs":true})", "null"},
           Case{"get_project_settings", R"({"projectId":"ghost"})", "error: Project not found"},
           Case{"get_project_settings", R"({"projectId":"WEB"})", "error: Project not found"},
       }) {
    EXPECT_EQ(answer_text(f.call(c.command, c.args)), c.answer) << c.command << " " << c.args;
  }
  // The update for ghost answered null but must not have created a project.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM projects"), "2");
  // Any stored flag other than 1 reads as false.
  f.store.exec("UPDATE projects SET auto_delete_old_logs = 2 WHERE id = 'api'");
  EXPECT_EQ(answer_text(f.call("get_project_settings", R"({"projectId":"api"})")),
            R"({"projectId":"api","logRetentionDays":null,"autoDeleteOldLogs":false})");
}

}  // namespace
}  // namespace brevane::commands
