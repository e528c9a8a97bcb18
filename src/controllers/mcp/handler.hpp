#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <string>

#include "controllers/http/router.hpp"
#include "services/app_state.hpp"

namespace brevane::db {
class Pool;
}

namespace brevane::mcp {

inline constexpr auto kProtocolVersion = "2025-03-26";
inline constexpr auto kServerName = "brevane";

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

// POST /mcp: the route handler over the shared state. Only requests with an id lock the state, and only
// to copy the pool handle.
[[nodiscard]] boost::asio::awaitable<http::Response> handle_mcp_post(services::SharedAppState state,
                                                                     http::Request request);

}  // namespace brevane::mcp
