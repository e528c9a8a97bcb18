/*
 * Describes the tools offered to MCP clients as a JSON array, each entry with a name, a
 * description and an input schema. Two small helpers build the repeated shapes, and the list is
 * built anew on each call. The JSON library turns a brace list into an object when every element
 * is a pair starting with a string, and the nested braces here depend on that.
 */
#include "controllers/mcp/tool_list.hpp"

#include <nlohmann/json.hpp>

namespace brevane::mcp {
namespace {

using Json = nlohmann::json;

Json property(const char* type, const char* description) {
  return {{"type", type}, {"description", description}};
}

// A null `required` means that no argument is mandatory, and the key is then left out of the
// schema instead of being written as null. list_projects and tail_logs use this.
Json tool(const char* name, const char* description, Json properties, Json required = nullptr) {
  Json schema = {{"type", "object"}, {"properties", std::move(properties)}};
  if (!required.is_null()) schema["required"] = std::move(required);
  return {{"name", name}, {"description", description}, {"inputSchema", std::move(schema)}};
}

}  // namespace

Json tool_definitions() {
  // Built apart from the other properties because it needs one more key than the helper sets.
  Json tags = property("object",
                       "Tag filters as {key: [values]}. Logs must match ALL keys, any value per key. Example: "
                       "{\"action\": [\"click\"], \"env\": [\"prod\", \"staging\"]}");
  // Describes the values under freely chosen keys: each is an array of strings, the same shape
  // that tags_argument accepts.
  tags["additionalProperties"] = {{"type", "array"}, {"items", {{"type", "string"}}}};

  // Defaults and maximums, such as 50 and 200 for query_logs, appear only in the description text.
  // The schema has no keys for them, so a client checking against it would still accept a limit of
  // 500.
  return Json::array({
      tool("list_projects",
           "List all projects in Brevane. Returns project IDs, names, and workspace assignments.",
           Json::object()),
      tool("list_buckets", "List buckets (log categories) for a specific project.",
           {{"projectId", property("string", "The project ID")}}, Json::array({"projectId"})),
      tool("query_logs",
           "Query logs with filters for a specific project. Returns log entries with timestamps, levels, "
           "messages, context, and tags.",
           {
               {"projectId", property("string", "The project ID (required)")},
               {"level",
                property("string", "Comma-separated log levels to filter: fatal, error, warn, info, debug")},
               {"bucket", property("string", "Comma-separated bucket names to filter")},
               {"search", property("string", "Substring search in log messages")},
               {"tags", std::move(tags)},
               {"limit", property("integer", "Max logs to return (default 50, max 200)")},
               {"since", property("integer", "Epoch ms \u2014 only logs after this timestamp")},
               {"until", property("integer", "Epoch ms \u2014 only logs before this timestamp")},
           },
           Json::array({"projectId"})),
      tool("tail_logs",
           "Get the latest logs across ALL projects. Useful when you don't know the project ID or want a quick "
           "overview of recent activity.",
           {
               {"limit", property("integer", "Max logs to return (default 20, max 100)")},
               {"level", property("string", "Comma-separated log levels to filter")},
           }),
  });
}

}  // namespace brevane::mcp
