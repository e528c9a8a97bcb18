#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "utils/result.hpp"

namespace brevane::db {
class Pool;
}

namespace brevane::mcp {

// Runs the named tool with its arguments (normally an object) and yields the text for the model to read,
// or the failure text: an unknown name, a missing projectId, or the database's own message.
[[nodiscard]] boost::asio::awaitable<Result<std::string>> call_mcp_tool(std::shared_ptr<db::Pool> pool,
                                                                        std::string name,
                                                                        nlohmann::json arguments);

}  // namespace brevane::mcp
