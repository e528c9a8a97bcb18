/*
 * Drives JSON-RPC bodies through answer_mcp_request and compares the status and the exact body
 * text. The fixture runs each body on its own io_context and hands in a pool source that counts
 * its calls, so a test can tell whether the shared state was needed as well as what was answered.
 * result_of builds on answer for requests that carry an id. The last test goes through
 * handle_mcp_post while it holds the state's lock, and so shows which bodies wait for that lock.
 */
#include "controllers/mcp/handler.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <nlohmann/json.hpp>

#include "controllers/mcp/tool_list.hpp"
#include "services/app_state.hpp"
#include "support/store.hpp"
#include "utils/json_value.hpp"

namespace brevane::mcp {
namespace {

// The id is null even when the refused body holds a usable one, as in {"jsonrpc":"2.0","id":1},
// which lacks only the method.
constexpr auto kParseError = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})";

class McpHandler : public ::testing::Test {
 protected:
  // Answers one body and counts how often the shared state was asked for the pool.
  McpReply answer(std::string body) {
    boost::asio::io_context io;
    // A coroutine lambda reads its captures from the closure object, not from its own frame, so
    // source is a named local that lives until io.run() has returned.
    PoolSource source = [this]() -> boost::asio::awaitable<std::shared_ptr<db::Pool>> {
      ++pool_requests;
      co_return store.pool;
    };
    auto future =
        boost::asio::co_spawn(io, answer_mcp_request(std::move(body), source), boost::asio::use_future);
    // The coroutine makes progress only inside run(). Calling get() first would block this one
    // thread for ever; after run() the result is ready, and an exception from the coroutine is
    // rethrown by get().
    io.run();
    return future.get();
  }

  // id and params are pasted in as raw JSON, so a string id must bring its own quotes, as in "x";
  // method is quoted here but not escaped. Empty params leave the member out, which is a different
  // request from passing "null". A null id would fail the status check, since that is a
  // notification.
  std::string result_of(const std::string& id, const std::string& method, const std::string& params = "") {
    const auto reply = answer(R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":")" + method + "\"" +
                              (params.empty() ? "" : R"(,"params":)" + params) + "}");
    EXPECT_EQ(reply.status, 200u);
    return reply.body;
  }

  testing::TestStore store;
  int pool_requests = 0;
};

// A refused body is still HTTP 200, with the error inside. Beside broken JSON the list has
// well-formed JSON that is no single request: an empty array, a batch of one, a bare string, an
// object without a method and one that repeats its id.
TEST_F(McpHandler, UnreadableBodiesAnswerParseErrorWithoutTheState) {
  for (const char* body : {"", "{", "[]", R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])",
                           R"({"jsonrpc":"2.0","id":1,"method":"ping"} {})", R"({"jsonrpc":"2.0","id":1})",
                           R"({"jsonrpc":"2.0","id":1,"id":2,"method":"ping"})", "\"ping\"",
                           // A byte order mark is not white space.
                           "\xEF\xBB\xBF{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}"}) {
    const auto reply = answer(body);
    EXPECT_EQ(reply.status, 200u) << body;
    EXPECT_EQ(reply.body, kParseError) << body;
  }
  // The counter belongs to the fixture and adds up over the whole loop, so one check covers all
  // the bodies.
  EXPECT_EQ(pool_requests, 0);
}

// A null id counts as no id, so even initialize gets an empty 202, and an unknown method gets no
// error. As the pool is never asked for, the tools/call entry cannot have run its query.
TEST_F(McpHandler, NotificationsAnswer202WithoutTheState) {
  for (const char* body : {
           R"({"jsonrpc":"2.0","id":null,"method":"initialize"})",
           R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
           R"({"jsonrpc":"2.0","method":"no/such/method"})",
           R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"list_projects"}})",
           R"(["2.0",null,"ping"])",
       }) {
    const auto reply = answer(body);
    EXPECT_EQ(reply.status, 202u) << body;
    EXPECT_EQ(reply.body, "") << body;
  }
  EXPECT_EQ(pool_requests, 0);
}

// The id is parsed and written again, so object keys come back sorted at each depth while arrays
// keep their order. 18446744073709551615 is the largest unsigned 64-bit value and would lose
// digits if it went through a double. An empty string, an empty array and false are ids like
// others and get an answer.
TEST_F(McpHandler, EchoesTheIdAsTheSameValue) {
  struct Case {
    const char* sent;
    const char* echoed;
  };
  for (auto [sent, echoed] : {
           Case{"7", "7"},
           Case{"-7", "-7"},
           Case{"1.5", "1.5"},
           Case{R"("req-é")", R"("req-é")"},
           Case{R"("")", R"("")"},
           Case{"18446744073709551615", "18446744073709551615"},
           Case{R"({"b":1,"a":[2,{"d":1,"c":0}]})", R"({"a":[2,{"c":0,"d":1}],"b":1})"},
           Case{"[]", "[]"},
           Case{"false", "false"},
       }) {
    EXPECT_EQ(result_of(sent, "ping"), std::string(R"({"jsonrpc":"2.0","id":)") + echoed + R"(,"result":{}})")
        << sent;
  }
  // An array is read by position as version, id, method.
  EXPECT_EQ(answer(R"(["2.0",7,"ping"])").body, R"({"jsonrpc":"2.0","id":7,"result":{}})");
  // The version is not checked: a request that says "1.0" is served and the reply says "2.0".
  EXPECT_EQ(answer(R"({"jsonrpc":"1.0","id":1,"method":"ping"})").body,
            R"({"jsonrpc":"2.0","id":1,"result":{}})");
}

// Method names must match exactly: neither another case nor a trailing space is forgiven.
TEST_F(McpHandler, UnknownMethodsAnswerMethodNotFound) {
  for (const char* method : {"Ping", "tools/List", "TOOLS/CALL", "", "resources/list", "initialize "}) {
    EXPECT_EQ(result_of(R"("x")", method),
              R"({"jsonrpc":"2.0","id":"x","error":{"code":-32601,"message":"Method not found"}})")
        << method;
  }
  // The state is locked for every request with an id, before the method is looked at.
  EXPECT_EQ(pool_requests, 6);
}

// The version a client asks for has no influence: "2024-11-05" still gets "2025-03-26". The text
// includes the server version, so a new version number has to be entered here too.
TEST_F(McpHandler, InitializeIsFixed) {
  const std::string expected =
      R"({"jsonrpc":"2.0","id":1,"result":{"capabilities":{"tools":{}},"protocolVersion":"2025-03-26",)"
      R"("serverInfo":{"name":"brevane","version":"0.2.0"}}})";
  EXPECT_EQ(result_of("1", "initialize"), expected);
  EXPECT_EQ(result_of("1", "initialize", R"({"protocolVersion":"2024-11-05","capabilities":{}})"), expected);
}

// Only the envelope is tested here. The expected text comes from tool_definitions() itself, so a
// reworded tool does not fail this test.
TEST_F(McpHandler, ToolsListHoldsTheFourDefinitions) {
  EXPECT_EQ(result_of("2", "tools/list"),
            R"({"jsonrpc":"2.0","id":2,"result":{"tools":)" + utils::dump_compact(tool_definitions()) + "}}");
}

// A tool's failure is a normal result with isError true and the prefix "Error: ", not a JSON-RPC
// error; a success has no isError member. Params that are absent, null or an array, or a name that
// is no string, all act as an empty tool name. Arguments given as an array count as having no
// projectId.
TEST_F(McpHandler, ToolsCallWrapsTheOutcome) {
  struct Case {
    const char* params;  // "" for none
    const char* result;
  };
  constexpr auto kUnknownEmpty =
      R"({"content":[{"text":"Error: Unknown tool: ","type":"text"}],"isError":true})";
  constexpr auto kMissing =
      R"({"content":[{"text":"Error: Missing required parameter: projectId","type":"text"}],"isError":true})";
  for (auto [params, result] : {
           Case{"", kUnknownEmpty},
           Case{"null", kUnknownEmpty},
           Case{R"({"name":5})", kUnknownEmpty},
           Case{R"(["list_projects"])", kUnknownEmpty},
           Case{R"({"name":"List_projects"})",
                R"({"content":[{"text":"Error: Unknown tool: List_projects","type":"text"}],"isError":true})"},
           Case{R"({"name":"list_projects"})", R"({"content":[{"text":"No projects found.","type":"text"}]})"},
           Case{R"({"name":"list_buckets","arguments":["p"]})", kMissing},
           Case{R"({"name":"list_buckets","arguments":{"projectId":"p"}})",
                R"({"content":[{"text":"No buckets found for project 'p'.","type":"text"}]})"},
       }) {
    EXPECT_EQ(result_of("3", "tools/call", params),
              std::string(R"({"jsonrpc":"2.0","id":3,"result":)") + result + "}")
        << params;
  }
}

// The route handler over the shared state: requests with an id wait for the state's lock (held by an
// ingestion task storing a batch), notifications and unreadable bodies never do.
TEST(HandleMcpPost, OnlyRequestsWithAnIdWaitForTheState) {
  testing::TestStore store;
  auto state = services::make_shared_app_state(services::AppState{store.pool, nullptr, {}});
  boost::asio::io_context io;
  auto post = [&](std::string body) {
    http::Request request;
    request.method = boost::beast::http::verb::post;
    request.path = "/mcp";
    request.body = std::move(body);
    return boost::asio::co_spawn(io, handle_mcp_post(state, std::move(request)), boost::asio::use_future);
  };
  // get() returns although io is not running yet, so a free lock is granted without this context.
  // The optional lets the test release the lock at a chosen point.
  auto held = std::make_optional(state->lock(boost::asio::use_future).get());

  auto ping = post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
  auto notification = post(R"({"jsonrpc":"2.0","method":"ping"})");
  auto unreadable = post("{");
  // The time limit is needed because ping cannot finish while the lock is held, and a plain run()
  // could wait for it without end.
  io.run_for(std::chrono::milliseconds(50));
  // A context that ran out of work is stopped, and run() below would then return at once.
  io.restart();
  // These are ASSERTs because get() on a future that is not ready would hang: nothing is running
  // io at that point.
  ASSERT_EQ(notification.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  ASSERT_EQ(unreadable.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(ping.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  const auto accepted = notification.get();
  EXPECT_EQ(accepted.status, 202u);
  EXPECT_EQ(accepted.content_type, "");
  EXPECT_EQ(accepted.body, "");
  const auto parse_error = unreadable.get();
  EXPECT_EQ(parse_error.status, 200u);
  EXPECT_EQ(parse_error.content_type, "application/json");
  EXPECT_EQ(parse_error.body, kParseError);

  // Only now can ping get the lock, so the next run() carries it to its answer.
  held.reset();
  io.run();
  const auto pong = ping.get();
  EXPECT_EQ(pong.status, 200u);
  EXPECT_EQ(pong.content_type, "application/json");
  EXPECT_EQ(pong.body, R"({"jsonrpc":"2.0","id":1,"result":{}})");
  // The lock was released at once: the state can be taken again.
  EXPECT_TRUE(state->lock(boost::asio::use_future).get().owns_lock());
}

}  // namespace
}  // namespace brevane::mcp
