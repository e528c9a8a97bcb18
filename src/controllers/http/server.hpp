#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>

#include "controllers/http/listener.hpp"
#include "controllers/http/router.hpp"
#include "controllers/http/routes.hpp"
#include "controllers/http/session.hpp"
#include "runtime/io_runtime.hpp"
#include "services/app_state.hpp"
#include "utils/result.hpp"

namespace brevane::http {

// The HTTP service put together: the routes (routes.hpp) served by the session loop (session.hpp) behind
// the listener (listener.hpp), on a thread of its own.

constexpr auto kListening = "Brevane HTTP server listening on http://127.0.0.1:{}\n";
constexpr auto kFailedToStart = "Failed to start HTTP server: {}\n";

struct ServerOptions {
  std::uint16_t port = kPort;  // 0 picks a free port (tests only)
  // POST /mcp: the MCP endpoint unless a test puts another handler in its place.
  Handler mcp;
};

// Builds the router, binds, prints the listening line to `out`, then serves; it returns only with an
// error (binding failed, or serving ended).
[[nodiscard]] boost::asio::awaitable<Status> start_http_server(services::SharedAppState state,
                                                               ServerOptions options, std::ostream& out);

// The HTTP server thread: its own runtime, the server, and the failure line on standard error. Fails only
// when the thread cannot be started.
Status start_server_thread(services::SharedAppState state, std::uint16_t port = kPort);
Status start_server_thread(services::SharedAppState state, ServerOptions options);

}  // namespace brevane::http
