#pragma once

#include <cstdint>
#include <memory>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "controllers/http/router.hpp"
#include "utils/result.hpp"

namespace brevane::http {

constexpr std::uint16_t kPort = 17655;

// Binds 127.0.0.1 on the port.
[[nodiscard]] Result<boost::asio::ip::tcp::acceptor> open_listener(const boost::asio::any_io_executor& executor,
                                                                   std::uint16_t port);

// Accepts and serves connections until the acceptor is closed; the error says why serving ended.
[[nodiscard]] boost::asio::awaitable<Status> serve(boost::asio::ip::tcp::acceptor acceptor,
                                                   std::shared_ptr<const Router> router);

}  // namespace brevane::http
