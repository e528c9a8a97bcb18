/*
 * Answers JSON-RPC requests sent to the MCP endpoint. The body is parsed first; an unreadable one
 * or a notification is answered at once, and anything else fetches the pool and is dispatched on
 * its method name. Only tools/call uses the pool, handing it to the tool and wrapping the outcome
 * as a result. The HTTP handler at the end supplies the pool from the shared state and turns the
 * reply into a response.
 */
#include "controllers/mcp/handler.hpp"

#include <nlohmann/json.hpp>
#include <utility>

#include "config/app_config.hpp"
#include "controllers/mcp/tool_list.hpp"
#include "controllers/mcp/tools.hpp"
#include "controllers/pool_handle.hpp"
#include "db/pool.hpp"
#include "models/json_rpc.hpp"

namespace brevane::mcp {
namespace {

using Json = nlohmann::json;

const models::JsonRpcError kParseError{-32700, "Parse error"};
constexpr auto kMethodNotFound = "Method not found";

Json initialize_result() {
  return {{"capabilities", {{"tools", Json::object()}}},
          {"protocolVersion", kProtocolVersion},
          {"serverInfo", {{"name", kServerName}, {"version", config::kVersion}}}};
}

// A failed tool still yields a JSON-RPC result, marked with isError and carrying the error text,
// not a protocol error.
Json tool_result(Result<std::string> outcome) {
  if (outcome.ok())
    return {{"content", Json::array({{{"type", "text"}, {"text", std::move(outcome).value()}}})}};
  return {{"content", Json::array({{{"type", "text"}, {"text", "Error: " + std::move(outcome).error().text}}})},
          {"isError", true}};
}

// Missing or mistyped params do not fail here: a name that is not a string stays empty, and
// arguments default to an empty object. Arguments of another type are passed on as they are.
boost::asio::awaitable<Json> call_tool(std::shared_ptr<db::Pool> pool, const std::optional<Json>& params) {
  std::string name;
  Json arguments = Json::object();
  if (params && params->is_object()) {
    if (auto found = params->find("name"); found != params->end() && found->is_string()) {
      name = found->get<std::string>();
    }
    if (auto found = params->find("arguments"); found != params->end()) arguments = *found;
  }
  auto outcome = co_await call_mcp_tool(std::move(pool), std::move(name), std::move(arguments));
  co_return tool_result(std::move(outcome));
}

}  // namespace

boost::asio::awaitable<McpReply> answer_mcp_request(std::string body, PoolSource pool_source) {
  auto request = models::read_json_rpc_request(body);
  // The id of an unreadable request is unknown, so the error carries a null id.
  if (!request.ok()) co_return McpReply{200, models::write_json_rpc_error(nullptr, kParseError)};
  // A notification ends here whatever its method, so a tools/call without an id runs no tool.
  if (!request->id) co_return McpReply{202, {}};

  // Taken for every request with an id, before the method is examined, and never held during a query.
  std::shared_ptr<db::Pool> pool = co_await pool_source();

  const Json& id = *request->id;
  const std::string& method = request->method;
  Json result;
  if (method == "ping") {
    result = Json::object();
  } else if (method == "initialize") {
    result = initialize_result();
  } else if (method == "tools/list") {
    result = {{"tools", tool_definitions()}};
  } else if (method == "tools/call") {
    result = co_await call_tool(std::move(pool), request->params);
  } else {
    co_return McpReply{200, models::write_json_rpc_error(id, {-32601, kMethodNotFound})};
  }
  co_return McpReply{200, models::write_json_rpc_result(id, result)};
}

boost::asio::awaitable<http::Response> handle_mcp_post(services::SharedAppState state, http::Request request) {
  // The closure copies the shared state handle, so it stays valid while the coroutine is
  // suspended.
  PoolSource pool_source = [state] { return controllers::copy_pool(state); };
  McpReply reply = co_await answer_mcp_request(std::move(request.body), std::move(pool_source));
  // An empty body marks the notification reply, which goes out without a content type.
  if (reply.body.empty()) co_return http::Response::empty(reply.status);
  co_return http::Response{reply.status, "application/json", std::move(reply.body)};
}

}  // namespace brevane::mcp
