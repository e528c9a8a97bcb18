/*
 * Sends commands with JSON arguments through the command fixture and checks the answers for tag
 * values, buckets and filters. A list given to expect_answers runs in order on one fixture, so a
 * later call sees what an earlier one changed. Answers are compared as exact text, or parsed first
 * where key order or a generated id gets in the way. After writes the tests also read back through
 * queries or listing commands, because updates and deletes answer null even when the row does not
 * exist. Each test builds its own fixture and relies on the rows it starts with.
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

// One call with its expected answer; a failed call is expected as its text with "error: " in
// front.
struct Case {
  std::string command;
  std::string args;
  std::string answer;
};

// A wrong answer does not stop the list, but as the calls share f, a failure may bring on others
// in the cases after it.
void expect_answers(CommandFixture& f, std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(answer_text(f.call(c.command, c.args)), c.answer) << c.command << " " << c.args;
  }
}

TEST(TagValueCommand, ListsEachKeyWithItsValuesInByteOrder) {
  CommandFixture f;
  // These values are chosen for the order. In bytes E comes before e and 1 before 9, so Error
  // precedes error and 10 precedes 9, where a numeric sort would put 9 first.
  f.add_log("web", "frontend", "Error", "again", {{"region", "eu"}, {"n", "10"}}, 7000);
  f.add_log("web", "frontend", "info", "more", {{"n", "9"}}, 8000);
  // The log's level is counted under log_level beside its own tags. An unknown project gives an
  // empty object, whereas a missing projectId is an error.
  expect_answers(
      f, {
             {"get_tag_values", R"({"projectId":"web"})",
              R"({"browser":[{"value":"firefox","count":1}],)"
              R"("log_level":[{"value":"Error","count":1},{"value":"error","count":2},)"
              R"({"value":"info","count":2},{"value":"warn","count":1}],)"
              R"("n":[{"value":"10","count":1},{"value":"9","count":1}],)"
              R"("region":[{"value":"EU","count":1},{"value":"eu","count":3},{"value":"us","count":1}]})"},
             {"get_tag_values", R"({"projectId":"api"})",
              R"({"log_level":[{"value":"error","count":1},{"value":"info","count":1}],)"
              R"("region":[{"value":"eu","count":1}]})"},
             {"get_tag_values", R"({"projectId":"nobody"})", "{}"},
             {"get_tag_values", "{}",
              "error: invalid args `projectId` for command `get_tag_values`: command get_tag_values "
              "missing required key projectId"},
         });
}

TEST(BucketCommands, ListSettingsCountsAndDelete) {
  CommandFixture f;
  // Fixed times make the answer text predictable: the CASE gives web:frontend the 2nd of January
  // and the other buckets the 1st.
  f.store.exec(
      "UPDATE buckets SET created_at = '2026-01-0' || (CASE id WHEN 'web:frontend' THEN 2 ELSE 1 END) || "
      "' 00:00:00'");
  // A bucket without logs, which the count command below has to leave out.
  f.store.exec(
      "INSERT INTO buckets (id, project_id, name, created_at) VALUES ('web:idle', 'web', 'idle', "
      "'2026-01-03 00:00:00')");
  // Retention days are stored as sent, 0 and -7 included, and null clears the 30 set just before
  // it. The string "30" is refused, and the settings read afterwards still show 0 for
  // web:frontend. Updating an unknown bucket answers null and adds no row.
  expect_answers(
      f,
      {
          {"get_buckets", R"({"projectId":"web"})",
           R"([{"id":"web:backend","projectId":"web","name":"backend","createdAt":"2026-01-01 00:00:00"},)"
           R"({"id":"web:frontend","projectId":"web","name":"frontend","createdAt":"2026-01-02 00:00:00"},)"
           R"({"id":"web:idle","projectId":"web","name":"idle","createdAt":"2026-01-03 00:00:00"}])"},
          {"get_buckets", R"({"projectId":""})", "[]"},
          {"get_bucket_settings", R"({"projectId":"nobody"})", "[]"},
          {"get_bucket_log_counts", R"({"projectId":"nobody"})", "{}"},
          {"update_bucket_settings", R"({"bucketId":"web:frontend","logRetentionDays":0})", "null"},
          {"update_bucket_settings", R"({"bucketId":"web:backend","logRetentionDays":-7})", "null"},
          {"update_bucket_settings", R"({"bucketId":"web:idle","logRetentionDays":30})", "null"},
          {"update_bucket_settings", R"({"bucketId":"web:idle","logRetentionDays":null})", "null"},
          {"update_bucket_settings", R"({"bucketId":"web:ghost","logRetentionDays":3})", "null"},
          {"update_bucket_settings", R"({"bucketId":"web:frontend","logRetentionDays":"30"})",
           "error: invalid args `logRetentionDays` for command `update_bucket_settings`: invalid type: string "
           "\"30\", expected i32"},
          {"get_bucket_settings", R"({"projectId":"web"})",
           R"([{"bucketId":"web:backend","name":"backend","logRetentionDays":-7},)"
           R"({"bucketId":"web:frontend","name":"frontend","logRetentionDays":0},)"
           R"({"bucketId":"web:idle","name":"idle","logRetentionDays":null}])"},
      });
  // Parsed so that key order does not matter. web:idle has no logs and so has no entry, rather
  // than a zero.
  const auto counts = json::parse(*f.call("get_bucket_log_counts", R"({"projectId":"web"})"));
  EXPECT_EQ(counts, json::parse(R"({"web:backend":2,"web:frontend":2})"));

  // The second delete finds nothing and still answers null. With the bucket's logs gone, browser
  // and the lower-case eu drop out of the project's tag values.
  expect_answers(f, {
                        {"delete_bucket", R"({"bucketId":"web:frontend"})", "null"},
                        {"delete_bucket", R"({"bucketId":"web:frontend"})", "null"},
                        {"get_bucket_log_counts", R"({"projectId":"web"})", R"({"web:backend":2})"},
                        {"get_tag_values", R"({"projectId":"web"})",
                         R"({"log_level":[{"value":"error","count":2}],)"
                         R"("region":[{"value":"EU","count":1},{"value":"us","count":1}]})"},
                    });
  EXPECT_EQ(f.scalar("SELECT count(*) FROM logs WHERE bucket_id = 'web:frontend'"), "0");
  // Deleting the bucket removes its logs and their rows in log_tag_map but not the tag itself, so
  // browser stays here although get_tag_values no longer lists it for web.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM tags WHERE key = 'browser'"), "1");
  EXPECT_EQ(f.scalar("SELECT count(*) FROM log_tag_map WHERE log_id NOT IN (SELECT id FROM logs)"), "0");
}

TEST(FilterCommands, CreateListUpdateDelete) {
  CommandFixture f;
  // The form of a version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  // Only the "All Logs" filter (position 0) so far.
  auto folder =
      json::parse(*f.call("create_filter", R"({"projectId":"web","filterType":"folder","name":"Errors"})"));
  const std::string folder_id = folder["id"];
  // The prefix has seven characters, which substr(7) below drops. An id shorter than that would
  // make substr throw, so a mismatch ends the test here.
  ASSERT_TRUE(folder_id.starts_with("folder-"));
  EXPECT_TRUE(std::regex_match(folder_id.substr(7), uuid)) << folder_id;
  // nlohmann::json keeps object keys sorted, so dump() lists them alphabetically and not as the
  // command wrote them. The raw answer compared further down shows the written order, starting
  // with id, projectId and parentId.
  EXPECT_EQ(folder.dump(),
            R"({"filterConfig":null,"id":")" + folder_id +
                R"(","name":"Errors","parentId":null,"position":1,"projectId":"web","type":"folder"})");

  const auto created =
      f.call("create_filter", R"({"projectId":"web","parentId":")" + folder_id +
                                  R"(","filterType":"filter","name":"",)"
                                  R"("filterConfig":{"tags":{"log_level":["error"]},"levels":[]}})");
  ASSERT_TRUE(created.ok()) << answer_text(created);
  const std::string filter_id = json::parse(*created)["id"];
  // The config comes back with sorted keys, levels before tags, although tags was sent first. The
  // empty name is accepted as it is.
  EXPECT_EQ(*created,
            R"({"id":")" + filter_id + R"(","projectId":"web","parentId":")" + folder_id +
                R"(","type":"filter","name":"","filterConfig":{"levels":[],"tags":{"log_level":["error"]}},)"
                R"("position":2})");
  EXPECT_EQ(f.scalar("SELECT filter_config FROM filters WHERE id = '" + filter_id + "'"),
            R"({"levels":[],"tags":{"log_level":["error"]}})");

  // Opens a gap so that the next create can tell two rules apart: the highest position plus one
  // gives 8, the number of rows would give 3.
  f.store.exec("UPDATE filters SET position = 7 WHERE id = '" + filter_id + "'");
  ASSERT_TRUE(
      f.call("create_filter", R"({"projectId":"web","filterType":"filter","name":"n","filterConfig":5})").ok());
  // These requests pass the argument checks and fail on the table's constraints, whose text
  // reaches the caller. The codes are SQLite's extended ones, built on the constraint error 19:
  // 275 is 19 + 256, and 787 is 19 + 3 * 256.
  expect_answers(
      f, {
             {"create_filter", R"({"projectId":"web","filterType":"view","name":"n"})",
              "error: error returned from database: (code: 275) CHECK constraint failed: type IN ('folder', "
              "'filter')"},
             {"create_filter", R"({"projectId":"ghost","filterType":"filter","name":"n"})",
              "error: error returned from database: (code: 787) FOREIGN KEY constraint failed"},
             {"create_filter", R"({"projectId":"web","parentId":"ghost","filterType":"filter","name":"n"})",
              "error: error returned from database: (code: 787) FOREIGN KEY constraint failed"},
         });
  // A config need not be an object: the number 5 is stored as sent.
  EXPECT_EQ(f.scalar("SELECT filter_config || '@' || position FROM filters WHERE name = 'n'"), "5@8");
  // All Logs, the folder and two filters; the three refused creates added nothing.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM filters WHERE project_id = 'web'"), "4");

  // An id alone changes nothing. A null filterConfig counts as left out, so the second update
  // changes the name and keeps the config.
  expect_answers(f, {
                        {"update_filter", R"({"id":")" + filter_id + R"("})", "null"},
                        {"update_filter",
                         R"({"id":")" + filter_id + R"(","filterConfig":null,"name":"Only errors"})", "null"},
                        {"update_filter", R"({"id":"ghost","name":"x"})", "null"},
                    });
  EXPECT_EQ(f.scalar("SELECT name || '|' || filter_config FROM filters WHERE id = '" + filter_id + "'"),
            R"(Only errors|{"levels":[],"tags":{"log_level":["error"]}})");
  EXPECT_EQ(
      answer_text(f.call("update_filter", R"({"id":")" + filter_id + R"(","filterConfig":[1,{"b":1,"a":2}]})")),
      "null");
  // Keys are sorted inside nested objects too, while the array keeps its order.
  EXPECT_EQ(f.scalar("SELECT filter_config FROM filters WHERE id = '" + filter_id + "'"),
            R"([1,{"a":2,"b":1}])");

  const auto listed = json::parse(*f.call("get_filters", R"({"projectId":"web"})"));
  std::vector<std::string> names;
  for (const auto& item : listed)
    names.push_back(item["name"]);
  // The names follow the positions 0, 1, 7 and 8.
  EXPECT_EQ(names, (std::vector<std::string>{"All Logs", "Errors", "Only errors", "n"}));
  EXPECT_EQ(answer_text(f.call("get_filters", R"({"projectId":"ghost"})")), "[]");

  // Deleting the folder takes what lies beneath it.
  EXPECT_EQ(answer_text(f.call("delete_filter", R"({"id":")" + folder_id + R"("})")), "null");
  // "Only errors" goes because its parentId names the folder; n has no parent and stays.
  EXPECT_EQ(f.scalar("SELECT group_concat(name) FROM filters WHERE project_id = 'web'"), "All Logs,n");
  f.store.exec("DELETE FROM filters WHERE project_id = 'web'");
  // With no filters left, numbering starts at 1 and not 0, as if the highest position were 0.
  EXPECT_EQ(json::parse(*f.call("create_filter",
                                R"({"projectId":"web","filterType":"filter","name":"x"})"))["position"],
            1);
}

}  // namespace
}  // namespace brevane::commands
