#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "utils/result.hpp"

// Included only by the MCP endpoint and its tests: it needs the full JSON header for the held values.
namespace brevane::models {

// One JSON-RPC 2.0 request as the MCP endpoint reads it.
struct JsonRpcRequest {
  std::string jsonrpc;               // never compared with "2.0"
  std::optional<nlohmann::json> id;  // absent or null: a notification
  std::string method;
  std::optional<nlohmann::json> params;  // absent or null: no params
};

struct JsonRpcError {
  std::int32_t code = 0;
  std::string message;
};

inline constexpr int kJsonRpcMaxDepth = 128;

// Reads the whole body as one request: an object with the members jsonrpc, id, method, params (others
// ignored, none of the four given twice), or an array of their values in that order (three or four
// elements). Fails for anything else, for trailing text and for nesting deeper than kJsonRpcMaxDepth.
[[nodiscard]] Result<JsonRpcRequest> read_json_rpc_request(std::string_view body);

// The compact response text: jsonrpc, id, then the result or the error; the other one is left out.
[[nodiscard]] std::string write_json_rpc_result(const nlohmann::json& id, const nlohmann::json& result);
[[nodiscard]] std::string write_json_rpc_error(const nlohmann::json& id, const JsonRpcError& error);

}  // namespace brevane::models
