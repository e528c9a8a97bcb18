#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <string>

namespace brevane::db {
class Pool;
}

namespace brevane::mcp {

inline constexpr auto kProtocolVersion = "2025-03-26";
inline constexpr auto kServerName = "brevane";
inline constexpr auto kServerVersion = "0.2.0";

// What POST /mcp answers: 200 with a JSON-RPC response (content type application/json), or 202 with an
// empty body for a notification.
struct McpReply {
  unsigned status = 200;
  std::string body;
};

// Yields the database pool. Called once per request that carries an id, before its method is looked at;
// the shared state's lock is held only while the handle is copied.
using PoolSource = std::function<boost::asio::awaitable<std::shared_ptr<db::Pool>>()>;

// Answers one JSON-RPC request body. Unreadable bodies and notifications never call pool_source.
[[nodiscard]] boost::asio::awaitable<McpReply> answer_mcp_request(std::string body, PoolSource pool_source);

}  // namespace brevane::mcp
