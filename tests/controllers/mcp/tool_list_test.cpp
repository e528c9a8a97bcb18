/*
 * Pins the whole tool list, written as compact JSON, to one literal, so that a change to a name, a
 * description, a schema or the order of the tools fails the comparison.
 */
#include "controllers/mcp/tool_list.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "models/json_rpc.hpp"
#include "utils/json_value.hpp"

namespace brevane::mcp {
namespace {

// The raw strings use the delimiter j because the text itself contains )" in places such as "max
// 200)", which would end a plain raw string. The since and until pieces are ordinary strings, as
// raw ones do not read \x escapes; the space after \x94 also ends that escape. The backslashes in
// the tags example are part of the JSON text.
TEST(ToolList, GoldenText) {
  // Keys in byte order at every depth; the dashes are U+2014.
  const std::string expected =
      R"j([{"description":"List all projects in Brevane. Returns project IDs, names, and workspace assignments.",)j"
      R"j("inputSchema":{"properties":{},"type":"object"},"name":"list_projects"},)j"
      R"j({"description":"List buckets (log categories) for a specific project.",)j"
      R"j("inputSchema":{"properties":{"projectId":{"description":"The project ID","type":"string"}},)j"
      R"j("required":["projectId"],"type":"object"},"name":"list_buckets"},)j"
      R"j({"description":"Query logs with filters for a specific project. Returns log entries with timestamps, )j"
      R"j(levels, messages, context, and tags.","inputSchema":{"properties":{)j"
      R"j("bucket":{"description":"Comma-separated bucket names to filter","type":"string"},)j"
      R"j("level":{"description":"Comma-separated log levels to filter: fatal, error, warn, info, debug",)j"
      R"j("type":"string"},)j"
      R"j("limit":{"description":"Max logs to return (default 50, max 200)","type":"integer"},)j"
      R"j("projectId":{"description":"The project ID (required)","type":"string"},)j"
      R"j("search":{"description":"Substring search in log messages","type":"string"},)j"
      "\"since\":{\"description\":\"Epoch ms \xE2\x80\x94 only logs after this "
      "timestamp\",\"type\":\"integer\"},"
      R"j("tags":{"additionalProperties":{"items":{"type":"string"},"type":"array"},)j"
      R"j("description":"Tag filters as {key: [values]}. Logs must match ALL keys, any value per key. )j"
      R"j(Example: {\"action\": [\"click\"], \"env\": [\"prod\", \"staging\"]}","type":"object"},)j"
      "\"until\":{\"description\":\"Epoch ms \xE2\x80\x94 only logs before this "
      "timestamp\",\"type\":\"integer\"}},"
      R"j("required":["projectId"],"type":"object"},"name":"query_logs"},)j"
      R"j({"description":"Get the latest logs across ALL projects. Useful when you don't know the project ID or )j"
      R"j(want a quick overview of recent activity.","inputSchema":{"properties":{)j"
      R"j("level":{"description":"Comma-separated log levels to filter","type":"string"},)j"
      R"j("limit":{"description":"Max logs to return (default 20, max 100)","type":"integer"}},)j"
      R"j("type":"object"},"name":"tail_logs"}])j";
  // Sorting applies to object keys only: the tools array keeps its own order, so swapping two
  // tools fails here. The limits named in the descriptions, 50 and 200 for query_logs and 20 and
  // 100 for tail_logs, are mere text at this point and have to be kept in step with the code that
  // applies them.
  EXPECT_EQ(utils::dump_compact(tool_definitions()), expected);
}

}  // namespace
}  // namespace brevane::mcp
