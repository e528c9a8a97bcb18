/*
 * Covers the path of a command from its name to its single answer: lookup in the command table,
 * reading of the JSON arguments, choice of thread, and the reply. Most tests go through
 * CommandFixture, while those about stopping, throwing or a late pool build a Dispatcher over a
 * shell of their own. Two commands answer on the calling thread before dispatch returns, and the
 * others answer from a worker. Whatever goes wrong on the way, the caller must get exactly one
 * reply, so error texts are compared word for word.
 */
#include "controllers/commands/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "controllers/commands/table.hpp"
#include "support/command_fixture.hpp"
#include "support/fake_program.hpp"

namespace brevane::commands {
namespace {

using testing::answer_text;
using testing::CommandFixture;

// The counts and the list are fixed on purpose of comparison: adding a command or changing how one
// runs means changing this test as well.
TEST(CommandTable, HoldsTheThirtyFiveNamesWithTwoAnsweredAtOnce) {
  const auto table = command_table();
  ASSERT_EQ(table.size(), 35u);
  std::vector<std::string_view> at_once;
  for (const auto& command : table) {
    if (command.run == Run::at_once) at_once.push_back(command.name);
    // Compares addresses, not names: the lookup must return the very entry of the table, which
    // also means command_table hands out a view of shared entries and not a copy.
    EXPECT_EQ(find_command(command.name), &command);
    EXPECT_GE(command.name.size(), 8u);
    EXPECT_LE(command.name.size(), 25u);
  }
  // The order is that of the table.
  EXPECT_EQ(at_once, (std::vector<std::string_view>{"get_app_info", "show_context_menu"}));
}

// The seeded rows are not needed, since a refused name never reaches the store.
TEST(Dispatcher, RefusesNamesThatAreNotExactlyACommand) {
  CommandFixture f(/*seeded=*/false);
  // A missing last letter, other case, a trailing blank or newline and the empty text must all
  // miss, so names are compared whole, without trimming or folding. The refused name is repeated
  // unchanged in the error.
  for (const char* name : {"get_workspace", "GET_LOGS", "get_logs ", "", "get_logs\n", "pool"}) {
    EXPECT_EQ(answer_text(f.call(name)), std::string("error: Command ") + name + " not found") << name;
  }
  // Calls dispatch directly instead of through the shell. For an unknown name it returns false and
  // must neither run the reply nor move it away, as the caller still has to answer with it.
  shell::CommandCall call{"main", "Get_Logs", "{}", [](Result<std::string>) { FAIL() << "answered"; }};
  EXPECT_FALSE(f.dispatcher->dispatch(call));
  EXPECT_TRUE(static_cast<bool>(call.reply));  // left untouched for the shell
}

struct ArgCase {
  const char* command;
  const char* args;
  const char* answer;  // the exact answer text
};

// The cases share one store and run in order, so one that succeeds changes what later ones see.
void expect_answers(CommandFixture& f, std::initializer_list<ArgCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(answer_text(f.call(c.command, c.args)), c.answer) << c.command << " " << c.args;
  }
}

// Arguments are checked before the body runs. A key that is absent and a key that is null give
// different errors, and keys are case-sensitive, so `Name` leaves `name` missing.
TEST(Dispatcher, ArgumentErrorsNameTheKeyTheCommandAndTheMismatch) {
  CommandFixture f;
  // A number written with a point or an exponent is a floating point even when whole: 12.0 is
  // refused, and 5e1 is reported as 50.0. 9223372036854775808 is one above the largest i64, so it
  // is an integer of the wrong value, not of the wrong type; the smallest i64 is accepted and
  // finds no log. 2147483648 is likewise one above the largest i32. A struct may also be given as
  // an array, which then has to be long enough for its required fields.
  expect_answers(
      f,
      {
          {"rename_project", R"({"projectId":"web"})",
           "error: invalid args `name` for command `rename_project`: command rename_project missing required "
           "key name"},
          {"rename_project", R"({"projectId":"web","name":null})",
           "error: invalid args `name` for command `rename_project`: invalid type: null, expected a string"},
          {"rename_project", R"({"projectId":"web","Name":"x"})",
           "error: invalid args `name` for command `rename_project`: command rename_project missing required "
           "key name"},
          {"get_log_by_id", R"({"logId":12.5})",
           "error: invalid args `logId` for command `get_log_by_id`: invalid type: floating point `12.5`, "
           "expected i64"},
          {"get_log_by_id", R"({"logId":12.0})",
           "error: invalid args `logId` for command `get_log_by_id`: invalid type: floating point `12.0`, "
           "expected i64"},
          {"get_log_by_id", R"({"logId":5e1})",
           "error: invalid args `logId` for command `get_log_by_id`: invalid type: floating point `50.0`, "
           "expected i64"},
          {"get_log_by_id", R"({"logId":"12"})",
           "error: invalid args `logId` for command `get_log_by_id`: invalid type: string \"12\", expected "
           "i64"},
          {"get_log_by_id", R"({"logId":9223372036854775808})",
           "error: invalid args `logId` for command `get_log_by_id`: invalid value: integer "
           "`9223372036854775808`, "
           "expected i64"},
          {"get_log_by_id", R"({"logId":true})",
           "error: invalid args `logId` for command `get_log_by_id`: invalid type: boolean `true`, expected "
           "i64"},
          {"get_log_by_id", R"({"logId":12})", "null"},
          {"get_log_by_id", R"({"logId":-9223372036854775808})", "null"},
          {"update_bucket_settings", R"({"bucketId":"web:frontend","logRetentionDays":2147483648})",
           "error: invalid args `logRetentionDays` for command `update_bucket_settings`: invalid value: "
           "integer "
           "`2147483648`, expected i32"},
          {"update_bucket_settings", R"({"bucketId":"web:frontend","logRetentionDays":30.0})",
           "error: invalid args `logRetentionDays` for command `update_bucket_settings`: invalid type: "
           "floating "
           "point `30.0`, expected i32"},
          {"update_project_settings", R"({"projectId":"web","logRetentionDays":30})",
           "error: invalid args `autoDeleteOldLogs` for command `update_project_settings`: command "
           "update_project_settings missing required key autoDeleteOldLogs"},
          {"update_project_settings", R"({"projectId":"web","autoDeleteOldLogs":1})",
           "error: invalid args `autoDeleteOldLogs` for command `update_project_settings`: invalid type: "
           "integer "
           "`1`, expected a boolean"},
          // The first bad argument in the table's order is the one reported.
          {"update_project_settings", R"({"autoDeleteOldLogs":"yes","projectId":5})",
           "error: invalid args `projectId` for command `update_project_settings`: invalid type: integer `5`, "
           "expected a string"},
          {"delete_logs", R"({"ids":[1,1.5]})",
           "error: invalid args `ids` for command `delete_logs`: invalid type: floating point `1.5`, expected "
           "i64"},
          {"delete_logs", R"({"ids":["7"]})",
           "error: invalid args `ids` for command `delete_logs`: invalid type: string \"7\", expected i64"},
          {"delete_logs", R"({"ids":{"0":1}})",
           "error: invalid args `ids` for command `delete_logs`: invalid type: map, expected a sequence"},
          {"set_app_preference", R"({"key":"zoom_level","value":1.25})",
           "error: invalid args `value` for command `set_app_preference`: invalid type: floating point `1.25`, "
           "expected a string"},
          {"get_logs", R"({"params":{"filterConfig":null}})",
           "error: invalid args `params` for command `get_logs`: missing field `projectId`"},
          {"get_logs", R"({"params":[]})",
           "error: invalid args `params` for command `get_logs`: invalid length 0, expected struct "
           "GetLogsParams "
           "with 4 elements"},
          {"get_logs", R"({"params":null})",
           "error: invalid args `params` for command `get_logs`: invalid type: null, expected struct "
           "GetLogsParams"},
          {"get_log_count", R"({"params":{"projectId":"web","filterConfig":"x"}})",
           "error: invalid args `params` for command `get_log_count`: invalid type: string \"x\", expected "
           "struct "
           "FilterConfig"},
          {"reorder_workspaces", R"({"updates":[{"id":"default"}]})",
           "error: invalid args `updates` for command `reorder_workspaces`: missing field `position`"},
          {"reorder_workspaces", R"({"updates":[["default"]]})",
           "error: invalid args `updates` for command `reorder_workspaces`: invalid length 1, expected struct "
           "WorkspacePositionUpdate with 2 elements"},
      });
  // Nothing ran for the refused calls.
  EXPECT_EQ(f.scalar("SELECT name FROM projects WHERE id = 'web'"), "web");
  // Still six, although one refused delete_logs call had a valid id 1 in its list: a single bad
  // element refuses the whole list.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM logs"), "6");
  // The fixture prints an SQL NULL as NULL and an empty result as <no row>, so the two checks here
  // tell an unset column from a row never written.
  EXPECT_EQ(f.scalar("SELECT log_retention_days FROM buckets WHERE id = 'web:frontend'"), "NULL");
  EXPECT_EQ(f.scalar("SELECT value FROM app_preferences WHERE key = 'zoom_level'"), "<no row>");
}

// Keys that a command does not declare are ignored whatever their type. `pool` is the name of the
// field through which commands get the database, and a caller's value under that name must not
// take its place.
TEST(Dispatcher, ExtraKeysAndAKeyNamedPoolChangeNothing) {
  CommandFixture f;
  EXPECT_EQ(
      answer_text(f.call("rename_project", R"({"pool":"x","projectId":"web","name":"Web","extra":[1,{}]})")),
      "null");
  EXPECT_EQ(f.scalar("SELECT name FROM projects WHERE id = 'web'"), "Web");
}

// The text is parsed for every command, even one that takes no arguments, so get_app_info refuses
// bad JSON as well. A byte of FF is not valid UTF-8 and makes the text invalid JSON.
TEST(Dispatcher, UnreadableArgumentTextIsRefused) {
  CommandFixture f;
  // 200 opening and 200 closing brackets: well-formed JSON, but nested more deeply than the
  // argument reader allows.
  std::string deep(200, '[');
  deep += std::string(200, ']');
  expect_answers(
      f, {
             {"get_workspaces", "[1]",
              "error: invalid args for command `get_workspaces`: the arguments are not a JSON object"},
             {"get_workspaces",
              "{\"a\":", "error: invalid args for command `get_workspaces`: the arguments are not valid JSON"},
             {"get_app_info", "nope",
              "error: invalid args for command `get_app_info`: the arguments are not valid JSON"},
             {"set_app_preference", "{\"key\":\"k\",\"value\":\"\xFF\"}",
              "error: invalid args for command `set_app_preference`: the arguments are not valid JSON"},
         });
  // The depth error names no argument, because it concerns the whole text and comes before single
  // keys are read.
  EXPECT_EQ(answer_text(f.call("create_filter", R"({"projectId":"web","filterType":"filter","name":"x",)"
                                                R"("filterConfig":)" +
                                                    deep + "}")),
            "error: invalid args for command `create_filter`: recursion limit exceeded");
  // Brackets inside texts are not nesting.
  EXPECT_EQ(answer_text(f.call("set_app_preference", R"({"key":"k","value":")" + deep + "\"}")), "null");
  // An empty text stands for no arguments and is not a parse error.
  EXPECT_EQ(answer_text(f.call("get_workspaces", "")).substr(0, 2), "[{");
}

TEST(Dispatcher, TwoCommandsAnswerAtOnceTheOthersFromAWorker) {
  CommandFixture f;
  // Filled by the reply, possibly on a worker, and read by the test, so both sides take the mutex.
  // It holds the thread of the latest answer and the number of answers.
  struct Seen {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<std::thread::id> thread;
    int answers = 0;
  };
  // The reply keeps a reference to `seen`, which therefore has to live until the answer has come.
  // The result of the command is ignored; only when and where it answers counts.
  const auto dispatch = [&](const std::string& name, const std::string& args, Seen& seen) {
    shell::CommandCall call{"main", name, args, [&seen](Result<std::string>) {
                              std::lock_guard lock(seen.mutex);
                              seen.thread = std::this_thread::get_id();
                              ++seen.answers;
                              seen.done.notify_all();
                            }};
    EXPECT_TRUE(f.dispatcher->dispatch(call));
  };
  for (const auto& [name, args] : std::vector<std::pair<std::string, std::string>>{
           {"get_app_info", "{}"}, {"show_context_menu", R"({"items":[],"x":1,"y":2})"}}) {
    Seen seen;
    dispatch(name, args, seen);
    // No waiting here: an answer that came from a worker could still be missing at this point.
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.answers, 1) << name;  // before dispatch returned
    EXPECT_EQ(seen.thread, std::this_thread::get_id()) << name;
  }
  // With empty arguments many of these commands answer with an argument error, which still has to
  // come from a worker. Left out are clear_all_data, which wipes the store, and the two commands
  // that start the Claude tool.
  for (const auto& entry : command_table()) {
    if (entry.run != Run::async || entry.name == "clear_all_data" || entry.name.ends_with("claude_mcp"))
      continue;
    Seen seen;
    dispatch(std::string(entry.name), "{}", seen);
    std::unique_lock lock(seen.mutex);
    // The predicate covers an answer that came before the wait began, when the notification has
    // already passed.
    ASSERT_TRUE(seen.done.wait_for(lock, std::chrono::seconds(10), [&] { return seen.answers > 0; }))
        << entry.name;
    EXPECT_NE(seen.thread, std::this_thread::get_id()) << entry.name;
    EXPECT_EQ(seen.answers, 1) << entry.name;
  }
}

// Stopping lets the running command finish and answers the queued ones with an error, so no caller
// is left waiting.
TEST(Dispatcher, CallsStillQueuedWhenItStopsAreAnsweredOnce) {
  testing::FakePrograms programs;
  // Keeps the only worker busy for a second, long enough for the two later calls to be still
  // queued when the dispatcher goes.
  programs.add("claude", "sleep 1; exit 0");
  testing::TestStore store;
  shell::HeadlessShell shell;
  std::atomic<int> answers{0};
  // Declared outside the inner block so that it outlives the dispatcher, whose destructor still
  // causes replies that write here.
  std::vector<std::string> texts(3);
  {
    // With a second worker the get_workspaces calls could run beside the check and would not be
    // queued.
    Dispatcher dispatcher(store.pool, shell, {.workers = 1, .claude = {.search_path = programs.search_path()}});
    for (int i = 0; i < 3; ++i) {
      shell::CommandCall call{"main", i == 0 ? "check_claude_mcp" : "get_workspaces", "{}",
                              [&, i](Result<std::string> answer) {
                                // Each reply writes to its own element, so the vector needs no
                                // lock, and the sum is atomic. The elements are read only after
                                // the dispatcher is gone.
                                texts[static_cast<std::size_t>(i)] = answer_text(answer);
                                ++answers;
                              }};
      ASSERT_TRUE(dispatcher.dispatch(call));
    }
    // Gives the worker time to take the check off the queue; otherwise the check itself could be
    // answered as stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the check is running
  }
  EXPECT_EQ(answers.load(), 3);
  // The running check was not cut short: it waited for its script and gave its normal answer, a
  // JSON text with quotes.
  EXPECT_EQ(texts[0], "\"registered\"");
  EXPECT_EQ(texts[1], "error: command `get_workspaces` was stopped before it could answer");
  EXPECT_EQ(texts[2], "error: command `get_workspaces` was stopped before it could answer");
}

// A shell whose calls throw, as a faulty platform layer might.
class ThrowingShell : public shell::HeadlessShell {
 public:
  // Reached by show_context_menu, which runs on the calling thread.
  Status popup_menu(std::string_view, const shell::Menu&, double, double) override {
    throw std::runtime_error("popup exploded");
  }
  // Reached by write_file, which runs on a worker, so the two overrides cover exceptions on both
  // paths.
  [[nodiscard]] bool save_path_granted(std::string_view, std::string_view) const override {
    throw std::runtime_error("grant table exploded");
  }
};

TEST(Dispatcher, ABodyThatThrowsStillGetsExactlyOneAnswer) {
  testing::TestStore store;
  ThrowingShell shell;
  shell.add_window("main");
  auto dispatcher = std::make_shared<Dispatcher>(store.pool, shell);
  std::atomic<int> answers{0};
  // Wraps each reply in one that counts, then hands the call on. The dispatcher sees only the
  // wrapper, so a second answer to the same call would show in the sum.
  shell.on_command([dispatcher, &answers](shell::CommandCall call) {
    // Taken out first, because the wrapper replaces call.reply and has to call the original, not
    // itself.
    auto reply = std::move(call.reply);
    call.reply = [reply, &answers](Result<std::string> answer) {
      ++answers;
      reply(std::move(answer));
    };
    dispatcher->handle(std::move(call));
  });
  EXPECT_EQ(answer_text(shell.invoke("main", "show_context_menu", R"({"items":[],"x":1,"y":2})")),
            "error: command `show_context_menu` failed: popup exploded");
  EXPECT_EQ(answer_text(shell.invoke("main", "write_file", R"({"path":"/tmp/x","content":""})")),
            "error: command `write_file` failed: grant table exploded");
  // Two calls, two answers: the exception became the answer and no other reply was sent beside it.
  EXPECT_EQ(answers.load(), 2);

  shell::HeadlessShell plain;
  plain.add_window("main");
  // Here the function that supplies the pool throws, before any command body runs. That exception
  // is turned into an answer in the same form.
  auto broken = std::make_shared<Dispatcher>(
      []() -> std::shared_ptr<db::Pool> { throw std::runtime_error("no state"); }, plain);
  plain.on_command([broken](shell::CommandCall call) { broken->handle(std::move(call)); });
  EXPECT_EQ(answer_text(plain.invoke("main", "get_workspaces")),
            "error: command `get_workspaces` failed: no state");
}

TEST(Dispatcher, CommandsNeedingThePoolWaitForIt) {
  testing::TestStore store;
  shell::HeadlessShell shell;
  shell.add_window("main");
  // Starts out null, which stands for a database that is not ready. The dispatcher gets a function
  // reading this variable, not the pool itself.
  std::shared_ptr<db::Pool> managed;
  auto dispatcher = std::make_shared<Dispatcher>([&] { return managed; }, shell);
  shell.on_command([dispatcher](shell::CommandCall call) { dispatcher->handle(std::move(call)); });
  EXPECT_EQ(answer_text(shell.invoke("main", "get_workspaces")),
            "error: state not managed for field `pool` on command `get_workspaces`");
  // Needs no pool, so it works before there is one.
  EXPECT_EQ(answer_text(shell.invoke("main", "get_app_info")).substr(0, 12), "{\"version\":\"");
  // The same dispatcher finds the pool on its next call, which shows that it asks again and does
  // not keep the first null. The earlier invocations have been answered by now.
  managed = store.pool;
  EXPECT_EQ(answer_text(shell.invoke("main", "get_workspaces")).substr(0, 9), "[{\"id\":\"d");
}

}  // namespace
}  // namespace brevane::commands
