#pragma once

#include <cstddef>
#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "controllers/http/router.hpp"

namespace brevane::http {

// Request bodies that handlers read (POST /logs, POST /mcp).
constexpr std::size_t kBodyLimit = 2 * 1024 * 1024;
// Room for the request line and headers: browsers send every localhost cookie.
constexpr std::size_t kHeaderLimit = 1024 * 1024;

// Serves the requests of one connection in turn (read the head, decide, read the body, answer) until
// either side ends it.
[[nodiscard]] boost::asio::awaitable<void> run_session(boost::asio::ip::tcp::socket socket,
                                                       std::shared_ptr<const Router> router);

}  // namespace brevane::http
