/*
 * Reads a JSON-RPC request from text and writes the result or error text that answers one. The
 * body is parsed with a depth limit and a check for repeated members, then from_object or
 * from_array checks the tree and moves id and params out of it, turning null into absent. Both
 * writers start from envelope_start and close the object themselves.
 */
#include "models/json_rpc.hpp"

#include <array>
#include <string_view>

#include "utils/json_value.hpp"
#include "utils/strict_json.hpp"

namespace brevane::models {
namespace {

using Json = nlohmann::json;

// The four request members may each be given once; a repeated other key keeps its last value.
constexpr std::array<std::string_view, 4> kMembers = {"jsonrpc", "id", "method", "params"};

Error unreadable(std::string text) {
  return make_error(ErrorKind::invalid, std::move(text));
}

std::optional<Json> present(Json value) {
  if (value.is_null()) return std::nullopt;
  return value;
}

// The tree must not be used afterwards, since id and params are moved out of it. Checks run in
// order, so {} is reported as missing jsonrpc although method is missing too.
Result<JsonRpcRequest> from_object(Json& object) {
  JsonRpcRequest request;
  auto jsonrpc = object.find("jsonrpc");
  if (jsonrpc == object.end()) return unreadable("missing field `jsonrpc`");
  if (!jsonrpc->is_string()) return unreadable("invalid type for `jsonrpc`, expected a string");
  request.jsonrpc = jsonrpc->get<std::string>();
  auto method = object.find("method");
  if (method == object.end()) return unreadable("missing field `method`");
  if (!method->is_string()) return unreadable("invalid type for `method`, expected a string");
  request.method = method->get<std::string>();
  if (auto id = object.find("id"); id != object.end()) request.id = present(std::move(*id));
  if (auto params = object.find("params"); params != object.end()) request.params = present(std::move(*params));
  return request;
}

Result<JsonRpcRequest> from_array(Json& array) {
  // Checked before any element is touched. The id cannot be left out in this form, so a
  // notification holds null in second place, as in ["2.0", null, "ping"].
  if (array.size() < 3 || array.size() > 4) return unreadable("invalid length, expected 3 or 4 elements");
  if (!array[0].is_string() || !array[2].is_string()) {
    return unreadable("invalid type for `jsonrpc` or `method`, expected a string");
  }
  JsonRpcRequest request;
  request.jsonrpc = array[0].get<std::string>();
  request.id = present(std::move(array[1]));
  request.method = array[2].get<std::string>();
  if (array.size() == 4) request.params = present(std::move(array[3]));
  return request;
}

// Returns an unfinished object, {"jsonrpc":"2.0","id":7 for id 7; the caller adds one more member
// and the closing brace. Appending text keeps this member order, where the library's default
// object would sort by key.
std::string envelope_start(const Json& id) {
  return R"({"jsonrpc":"2.0","id":)" + utils::dump_compact(id);
}

}  // namespace

Result<JsonRpcRequest> read_json_rpc_request(std::string_view body) {
  BREVANE_TRY_ASSIGN(Json root,
                     utils::read_json(body, {.max_depth = kJsonRpcMaxDepth, .unique_keys = kMembers}));
  if (root.is_object()) return from_object(root);
  if (root.is_array()) return from_array(root);
  return unreadable("invalid type, expected a request object");
}

std::string write_json_rpc_result(const Json& id, const Json& result) {
  return envelope_start(id) + R"(,"result":)" + utils::dump_compact(result) + "}";
}

std::string write_json_rpc_error(const Json& id, const JsonRpcError& error) {
  // Held as a JSON string so that it is written with its quotes and escapes.
  const Json message = error.message;
  return envelope_start(id) + R"(,"error":{"code":)" + std::to_string(error.code) + R"(,"message":)" +
         utils::dump_compact(message) + "}}";
}

}  // namespace brevane::models
