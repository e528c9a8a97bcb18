#pragma once

#include "controllers/http/router.hpp"
#include "services/app_state.hpp"

namespace brevane::http {

// The six routes over the state, in their fixed order; `mcp` replaces the MCP endpoint when set.
[[nodiscard]] Router make_router(services::SharedAppState state, Handler mcp);

}  // namespace brevane::http
