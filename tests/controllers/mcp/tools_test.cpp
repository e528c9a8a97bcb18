/*
 * Calls the tools by name on a test database and compares the plain text they return, for success
 * and failure. call runs one tool to its end; text, failure and header cut its outcome down to
 * what a test compares. fill loads a small fixed data set, and the constants after the fixture
 * hold its four logs as rendered, so expected texts are built by joining them newest first. gtest
 * makes a new fixture for each test, so a test that needs rows must call fill itself, and before
 * fill_many.
 */
#include "controllers/mcp/tools.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "support/store.hpp"

namespace brevane::mcp {
namespace {

using Json = nlohmann::json;

class McpTools : public ::testing::Test {
 protected:
  Result<std::string> call(std::string name, const char* arguments = "{}") {
    boost::asio::io_context io;
    std::optional<Result<std::string>> outcome;
    // The lambda borrows name, arguments and outcome, which is sound because run() finishes before
    // call returns. detached drops an exception, so arguments that are not valid JSON leave
    // outcome empty and end as the "not run" error below.
    boost::asio::co_spawn(
        io,
        [&]() -> boost::asio::awaitable<void> {
          outcome.emplace(co_await call_mcp_tool(store.pool, std::move(name), Json::parse(arguments)));
        },
        boost::asio::detached);
    io.run();
    return outcome ? std::move(*outcome) : Result<std::string>(make_error(ErrorKind::internal, "not run"));
  }
  std::string text(std::string name, const char* arguments = "{}") {
    auto outcome = call(std::move(name), arguments);
    // The streamed error() is evaluated only when the check fails, so it is not touched on a
    // success.
    EXPECT_TRUE(outcome.ok()) << outcome.error().text;
    return outcome.ok() ? *outcome : "";
  }
  std::string failure(std::string name, const char* arguments = "{}") {
    auto outcome = call(std::move(name), arguments);
    EXPECT_FALSE(outcome.ok());
    return outcome.ok() ? "" : outcome.error().text;
  }
  // The first line of a log text: "Found 50 log(s) (more available):".
  std::string header(const char* name, const char* arguments) {
    const std::string all = text(name, arguments);
    // Without a line break find gives npos and substr returns the whole text, so "No logs found."
    // comes back complete.
    return all.substr(0, all.find('\n'));
  }

  // Two projects in two workspaces; shop has buckets api and web, three logs with tags; blog one log.
  void fill() {
    // The inserts go from workspaces down to the tag map, so the rows an id refers to are already
    // there. Only ws-2 is added here, although shop names the workspace 'default'.
    store.exec("INSERT INTO workspaces (id, name, position) VALUES ('ws-2', 'Side', 1)");
    store.exec(
        "INSERT INTO projects (id, workspace_id, name, created_at) VALUES "
        "('shop', 'default', 'Shop \"main\"', '2024-01-01 00:00:00'), "
        "('blog', 'ws-2', 'blog', '2024-01-02 00:00:00')");
    // web is inserted before api but has the later time and name, so a listing in insertion order
    // would fail the Catalogs test.
    store.exec(
        "INSERT INTO buckets (id, project_id, name, created_at) VALUES "
        "('shop:web', 'shop', 'web', '2024-01-01 00:00:02'), ('shop:api', 'shop', 'api', "
        "'2024-01-01 00:00:01'), ('blog:posts', 'blog', 'posts', '2024-01-02 00:00:00')");
    store.exec(
        "INSERT INTO logs (id, project_id, bucket_id, level, message, context, tags, timestamp, env) VALUES "
        "(1, 'shop', 'shop:api', 'info', 'started', NULL, NULL, 1000, 'prod'), "
        "(2, 'shop', 'shop:api', 'error', 'failed', '{\"b\":1,\"a\":2}', '{\"action\":\"pay\"}', 2000, NULL), "
        "(3, 'shop', 'shop:web', 'warn', 'slow', NULL, '{\"action\":\"click\"}', 3000, NULL), "
        "(4, 'blog', 'blog:posts', 'debug', 'draft', NULL, NULL, 4000, NULL)");
    store.exec(
        "INSERT INTO tags (id, project_id, key, value) VALUES (1, 'shop', 'action', 'pay'), "
        "(2, 'shop', 'action', 'click'), (3, 'shop', 'log_level', 'error')");
    // Log 2 is mapped to action:pay and to log_level:error, but its tags column holds only the
    // action. A filter on log_level therefore finds it through this table, while its rendered text
    // shows action:pay alone.
    store.exec("INSERT INTO log_tag_map (log_id, tag_id) VALUES (2, 1), (3, 2), (2, 3)");
  }

  // n more logs of project shop, bucket api, numbered m1 to mn.
  void fill_many(int n) {
    // The timestamps are 1 to n, so these logs are older than those of fill while n stays below
    // 1000. The first row comes from SELECT 1 whatever n is, so n must be at least 1.
    store.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(n) +
               ") INSERT INTO logs (project_id, bucket_id, level, message, timestamp) "
               "SELECT 'shop', 'shop:api', 'info', 'm' || i, i FROM k");
  }

  testing::TestStore store;
};

// Timestamp 1000 is in milliseconds and renders as one second after the epoch. The env column
// appears on the meta line; logs without it have no such line.
constexpr auto kStarted = "[1970-01-01 00:00:01.000] [INFO] [shop:api] started\n  meta: env:prod\n";
// The context was stored as {"b":1,"a":2}: it is parsed and written again with sorted keys.
constexpr auto kFailed =
    "[1970-01-01 00:00:02.000] [ERROR] [shop:api] failed\n  context: {\"a\":2,\"b\":1}\n"
    "  tags: action:pay\n";
constexpr auto kSlow = "[1970-01-01 00:00:03.000] [WARN] [shop:web] slow\n  tags: action:click\n";
constexpr auto kDraft = "[1970-01-01 00:00:04.000] [DEBUG] [blog:posts] draft\n";

// A project that does not exist is no error but an empty answer, and an empty projectId counts as
// given.
TEST_F(McpTools, EmptyStore) {
  EXPECT_EQ(text("list_projects"), "No projects found.");
  EXPECT_EQ(text("list_buckets", R"({"projectId":"shop"})"), "No buckets found for project 'shop'.");
  EXPECT_EQ(text("list_buckets", R"({"projectId":""})"), "No buckets found for project ''.");
  EXPECT_EQ(text("query_logs", R"({"projectId":"shop"})"), "No logs found.");
  EXPECT_EQ(text("tail_logs"), "No logs found.");
}

TEST_F(McpTools, Catalogs) {
  fill();
  // The list is not sorted by name, as shop precedes blog. Quotes in a project name are printed
  // unescaped, and arguments that are no object do not matter to a tool that reads none.
  EXPECT_EQ(text("list_projects", "[]"),
            "Found 2 project(s):\n- shop (name: \"Shop \"main\"\", workspace: default)\n"
            "- blog (name: \"blog\", workspace: ws-2)\n");
  EXPECT_EQ(text("list_buckets", R"({"projectId":"shop","extra":1})"),
            "Found 2 bucket(s) for project 'shop':\n- api\n- web\n");
  EXPECT_EQ(text("list_buckets", R"({"projectId":"nope"})"), "No buckets found for project 'nope'.");
}

// A projectId of the wrong type, a null one and arguments that are not an object all give the same
// text as a missing one.
TEST_F(McpTools, FailureTexts) {
  for (const char* arguments :
       {"{}", R"({"projectId":5})", R"({"projectId":null})", R"(["shop"])", "\"shop\""}) {
    EXPECT_EQ(failure("list_buckets", arguments), "Missing required parameter: projectId") << arguments;
    EXPECT_EQ(failure("query_logs", arguments), "Missing required parameter: projectId") << arguments;
  }
  EXPECT_EQ(failure(""), "Unknown tool: ");
  EXPECT_EQ(failure("Tail_logs"), "Unknown tool: Tail_logs");
  // Dropping the table forces a database failure, to show that its message reaches the caller with
  // the SQLite code.
  store.exec("DROP TABLE log_tag_map");
  store.exec("DROP TABLE logs");
  EXPECT_EQ(failure("tail_logs"), "error returned from database: (code: 1) no such table: logs");
}

// A filter of the wrong type is ignored, not refused: level 5 and since 2000.0 return all three
// logs. beforeId is no argument of this tool and changes nothing either.
TEST_F(McpTools, QueryLogsFilters) {
  fill();
  struct Case {
    std::string arguments;
    std::string text;
  };
  // Logs 3 and 2, the answer several filters share. Both time bounds are inclusive: since 2000 and
  // until 3000 keep the logs at exactly 2000 and 3000.
  const std::string two = std::string("Found 2 log(s):\n\n") + kSlow + kFailed;
  // Blanks after a comma are skipped and search ignores case, so START finds "started". Within one
  // tag key any value matches, but all keys must match: adding log_level leaves only log 2. An
  // empty value list does not restrict. The search of 100000 letters exceeds SQLite's default LIKE
  // pattern limit of 50000 bytes, yet must give no match, not an error.
  for (const auto& [arguments, expected] : {
           Case{R"({"projectId":"shop"})", std::string("Found 3 log(s):\n\n") + kSlow + kFailed + kStarted},
           Case{R"({"projectId":"shop","level":"error, warn"})", two},
           Case{R"({"projectId":"shop","level":5})",
                std::string("Found 3 log(s):\n\n") + kSlow + kFailed + kStarted},
           Case{R"({"projectId":"shop","bucket":"api","search":"START"})",
                std::string("Found 1 log(s):\n\n") + kStarted},
           Case{R"({"projectId":"shop","tags":{"action":["pay","click"]}})", two},
           Case{R"({"projectId":"shop","tags":{"action":["pay"],"log_level":["error"]}})",
                std::string("Found 1 log(s):\n\n") + kFailed},
           Case{R"({"projectId":"shop","tags":{"action":[]}})",
                std::string("Found 3 log(s):\n\n") + kSlow + kFailed + kStarted},
           // One value that is not an array drops the whole tags argument.
           Case{R"({"projectId":"shop","tags":{"action":["pay"],"env":"prod"}})",
                std::string("Found 3 log(s):\n\n") + kSlow + kFailed + kStarted},
           Case{R"({"projectId":"shop","since":2000,"until":3000})", two},
           Case{R"({"projectId":"shop","since":2000.0})",
                std::string("Found 3 log(s):\n\n") + kSlow + kFailed + kStarted},
           Case{R"({"projectId":"shop","beforeId":3})",
                std::string("Found 3 log(s):\n\n") + kSlow + kFailed + kStarted},
           Case{R"({"projectId":"shop","limit":1})",
                std::string("Found 1 log(s) (more available):\n\n") + kSlow},
           Case{R"({"projectId":"shop","limit":0})", "No logs found."},
           Case{R"({"projectId":"shop","level":"fatal"})", "No logs found."},
           Case{std::string(R"({"projectId":"shop","search":")") + std::string(100000, 'S') + R"("})",
                "No logs found."},
       }) {
    EXPECT_EQ(text("query_logs", arguments.c_str()), expected) << arguments;
  }
}

TEST_F(McpTools, QueryLogsLimits) {
  fill();
  // Together with the three from fill, shop now has 253 logs, more than the maximum of 200.
  fill_many(250);
  // None of these limits is an integer token, not even 1e1, so the default of 50 applies.
  for (const char* arguments :
       {R"({"projectId":"shop"})", R"({"projectId":"shop","limit":2.5})",
        R"({"projectId":"shop","limit":"10"})", R"({"projectId":"shop","limit":1e1})"}) {
    EXPECT_EQ(header("query_logs", arguments), "Found 50 log(s) (more available):") << arguments;
  }
  EXPECT_EQ(header("query_logs", R"({"projectId":"shop","limit":500})"), "Found 200 log(s) (more available):");
  // The limit equals the number of logs, but the cut to 200 comes first, so 53 remain and more are
  // reported.
  EXPECT_EQ(header("query_logs", R"({"projectId":"shop","limit":253})"), "Found 200 log(s) (more available):");
  EXPECT_EQ(header("query_logs", R"({"projectId":"shop","limit":7})"), "Found 7 log(s) (more available):");
}

TEST_F(McpTools, TailLogs) {
  fill();
  EXPECT_EQ(text("tail_logs"), std::string("Found 4 log(s):\n\n") + kDraft + kSlow + kFailed + kStarted);
  EXPECT_EQ(text("tail_logs", R"({"level":"error,debug"})"),
            std::string("Found 2 log(s):\n\n") + kDraft + kFailed);
  EXPECT_EQ(text("tail_logs", R"({"limit":2})"),
            std::string("Found 2 log(s) (more available):\n\n") + kDraft + kSlow);
  EXPECT_EQ(text("tail_logs", R"({"limit":0})"), "No logs found.");
  // This makes 154 logs over both projects, above the maximum of 100.
  fill_many(150);
  EXPECT_EQ(header("tail_logs", "{}"), "Found 20 log(s) (more available):");
  EXPECT_EQ(header("tail_logs", R"({"limit":"50"})"), "Found 20 log(s) (more available):");
  EXPECT_EQ(header("tail_logs", R"({"limit":500})"), "Found 100 log(s) (more available):");
  EXPECT_EQ(header("tail_logs", R"({"limit":100})"), "Found 100 log(s) (more available):");
  // INT64_MAX must be cut to 100 before anything is added to it, or the sum would overflow.
  EXPECT_EQ(header("tail_logs", R"({"limit":9223372036854775807})"), "Found 100 log(s) (more available):");
  // SQLite takes a negative LIMIT as no limit, so -5 must not reach it unchanged; it acts like 0.
  EXPECT_EQ(text("tail_logs", R"({"limit":-5})"), "No logs found.");
}

}  // namespace
}  // namespace brevane::mcp
