/*
 * Pins down which bodies read_json_rpc_request accepts and the exact text that
 * write_json_rpc_result and write_json_rpc_error produce. Requests come as an object or as an
 * array of version, id, method and optional params. The reader tests run tables of bodies, the
 * accepted ones compared field by field after dumping id and params back to compact JSON. The
 * writer tests compare whole strings, so member order and escaping count.
 */
#include "models/json_rpc.hpp"

#include <gtest/gtest.h>

#include <string>

#include "utils/json_value.hpp"

namespace brevane::models {
namespace {

// Builds balanced arrays inside one another: a depth of 2 gives [[]]. Used to land exactly on
// either side of the nesting limit.
std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ReadJsonRpcRequest, UnreadableBodies) {
  // The request object is level 1 and the 128 arrays reach level 129, one more than is accepted.
  const std::string deep_id = R"({"jsonrpc":"2.0","method":"ping","id":)" + nested_arrays(128) + "}";
  // Covers blank or non-object input, trailing text, missing or mistyped members, repeats of the
  // four known members, broken JSON or UTF-8, numbers too large for a double, and array forms of
  // the wrong length or order.
  for (const std::string& body : std::initializer_list<std::string>{
           "",
           "   ",
           "null",
           "7",
           R"("ping")",
           R"({"jsonrpc":"2.0","id":1,"method":"ping"} x)",
           R"({"jsonrpc":"2.0","id":1,"method":"ping"}{})",
           R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])",  // a batch
           R"({"id":1,"method":"ping"})",
           R"({"jsonrpc":"2.0","id":1})",
           R"({"jsonrpc":2,"id":1,"method":"ping"})",
           R"({"jsonrpc":"2.0","id":1,"method":null})",
           R"({"jsonrpc":"2.0","id":1,"method":["ping"]})",
           R"({"jsonrpc":"2.0","id":1,"method":"ping","method":"ping"})",
           R"({"jsonrpc":"2.0","id":1,"id":2,"method":"ping"})",
           R"({"jsonrpc":"2.0","jsonrpc":"2.0","id":1,"method":"ping"})",
           R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{},"params":null})",
           R"({"jsonrpc":"2.0","id":1,"method":"ping",})",
           R"({'jsonrpc':'2.0','id':1,'method':'ping'})",
           "\xEF\xBB\xBF{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}",  // byte order mark
           R"({"jsonrpc":"2.0","id":1e400,"method":"ping"})",
           "{\"jsonrpc\":\"2.0\",\"id\":\"\xff\",\"method\":\"ping\"}",
           R"({"jsonrpc":"2.0","id":"\ud800","method":"ping"})",
           R"([])",
           R"(["2.0",1])",
           R"(["2.0",1,"ping",{},5])",
           R"([2,1,"ping"])",
           R"(["2.0",1,7])",
           deep_id,
       }) {
    EXPECT_FALSE(read_json_rpc_request(body).ok()) << body;
  }
}

// The version text is handed on as it came, 1.0 included; judging it is not the reader's work. A
// null id or params counts as absent, in both forms. Repeats are accepted for unknown members such
// as extra.
TEST(ReadJsonRpcRequest, ReadableBodies) {
  struct Case {
    std::string body;
    std::string jsonrpc;
    std::string id;  // dumped, "absent" when there is none
    std::string method;
    std::string params;  // dumped, "absent" when there are none
  };
  // One array fewer than the body refused above: 127 arrays and the request object make 128
  // levels.
  const std::string deepest_id = nested_arrays(127);
  for (const auto& c : {
           Case{R"({"jsonrpc":"2.0","id":1,"method":"ping"})", "2.0", "1", "ping", "absent"},
           Case{" \n\t\r{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\r\n ", "2.0", "1", "ping", "absent"},
           Case{R"({"method":"x","jsonrpc":"1.0"})", "1.0", "absent", "x", "absent"},
           Case{R"({"jsonrpc":"2.0","id":null,"method":"initialize","params":null})", "2.0", "absent",
                "initialize", "absent"},
           Case{R"({"jsonrpc":"2.0","id":"a","method":"tools/call","params":[1]})", "2.0", R"("a")",
                "tools/call", "[1]"},
           Case{R"({"jsonrpc":"2.0","id":{"b":1,"a":2},"method":"m","extra":1,"extra":2})", "2.0",
                R"({"a":2,"b":1})", "m", "absent"},
           // Duplicates deeper down are not members of the request.
           Case{R"({"jsonrpc":"2.0","id":1,"method":"m","params":{"id":1,"id":2}})", "2.0", "1", "m",
                R"({"id":2})"},
           Case{R"(["2.0",7,"ping"])", "2.0", "7", "ping", "absent"},
           Case{R"(["2.0",null,"ping"])", "2.0", "absent", "ping", "absent"},
           Case{R"(["2.0",1.5,"tools/list",{"a":1}])", "2.0", "1.5", "tools/list", R"({"a":1})"},
           Case{R"(["2.0",1,"ping",null])", "2.0", "1", "ping", "absent"},
           // 128 levels in all (the request object and 127 arrays) is the deepest accepted.
           Case{R"({"jsonrpc":"2.0","method":"ping","id":)" + deepest_id + "}", "2.0", deepest_id, "ping",
                "absent"},
       }) {
    auto request = read_json_rpc_request(c.body);
    ASSERT_TRUE(request.ok()) << c.body << ": " << request.error().text;
    EXPECT_EQ(request->jsonrpc, c.jsonrpc) << c.body;
    // Dumping sorts object keys, so an id sent as {"b":1,"a":2} is expected back with a before b.
    EXPECT_EQ(request->id ? utils::dump_compact(*request->id) : "absent", c.id) << c.body;
    EXPECT_EQ(request->method, c.method) << c.body;
    EXPECT_EQ(request->params ? utils::dump_compact(*request->params) : "absent", c.params) << c.body;
  }
}

TEST(WriteJsonRpcResponse, EnvelopeLeavesOutTheAbsentMember) {
  // The keys are out of order at both levels and one value is not ASCII, to show that ids of any
  // JSON shape come back sorted and with their text unescaped.
  const nlohmann::json id = nlohmann::json::parse(R"({"z":[1,{"y":1,"x":2}],"a":"é"})");
  EXPECT_EQ(write_json_rpc_result(id, nlohmann::json::object()),
            R"({"jsonrpc":"2.0","id":{"a":"é","z":[1,{"x":2,"y":1}]},"result":{}})");
  // A null id is written out as null, not left out, although the reader treats a null id as
  // absent.
  EXPECT_EQ(write_json_rpc_error(nullptr, {-32700, "Parse error"}),
            R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})");
  EXPECT_EQ(write_json_rpc_error(1.5, {-32601, "Method not found"}),
            R"({"jsonrpc":"2.0","id":1.5,"error":{"code":-32601,"message":"Method not found"}})");
  // Keys sort by byte value, so capital B precedes b. Quotes and line breaks are escaped, while
  // other characters stay as UTF-8.
  EXPECT_EQ(write_json_rpc_result("é\n\"", {{"b", "日"}, {"B", 1}}),
            R"({"jsonrpc":"2.0","id":"é\n\"","result":{"B":1,"b":"日"}})");
}

}  // namespace
}  // namespace brevane::models
