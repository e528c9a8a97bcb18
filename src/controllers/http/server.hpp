#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "controllers/http/router.hpp"
#include "models/app_state.hpp"
#include "runtime/io_runtime.hpp"
#include "utils/result.hpp"

namespace brevane::http {

constexpr std::uint16_t kPort = 17655;
// Request bodies that handlers read (POST /logs, POST /mcp).
constexpr std::size_t kBodyLimit = 2 * 1024 * 1024;
// Room for the request line and headers: browsers send every localhost cookie.
constexpr std::size_t kHeaderLimit = 1024 * 1024;

constexpr auto kListening = "Brevane HTTP server listening on http://127.0.0.1:{}\n";
constexpr auto kFailedToStart = "Failed to start HTTP server: {}\n";

struct ServerOptions {
  std::uint16_t port = kPort;  // 0 picks a free port (tests only)
  // POST /mcp: the MCP endpoint unless a test puts another handler in its place.
  Handler mcp;
};

// The six routes over the state, in their fixed order.
[[nodiscard]] Router make_router(models::SharedAppState state, Handler mcp);

// Binds 127.0.0.1 on the port.
[[nodiscard]] Result<boost::asio::ip::tcp::acceptor> open_listener(const boost::asio::any_io_executor& executor,
                                                                   std::uint16_t port);

// Accepts and serves connections until the acceptor is closed; the error says why serving ended.
[[nodiscard]] boost::asio::awaitable<Status> serve(boost::asio::ip::tcp::acceptor acceptor,
                                                   std::shared_ptr<const Router> router);

// Builds the router, binds, prints the listening line to `out`, then serves; it returns only with an
// error (binding failed, or serving ended).
[[nodiscard]] boost::asio::awaitable<Status> start_http_server(models::SharedAppState state,
                                                               ServerOptions options, std::ostream& out);

// The HTTP server thread: its own runtime, the server, and the failure line on standard error. Fails only
// when the thread cannot be started.
Status start_server_thread(models::SharedAppState state, std::uint16_t port = kPort);
Status start_server_thread(models::SharedAppState state, ServerOptions options);

}  // namespace brevane::http
