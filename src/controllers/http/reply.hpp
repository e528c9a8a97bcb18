#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "controllers/http/router.hpp"

namespace brevane::http {

using Reply = bh::response<bh::string_body>;

// The HTTP message of an answer: content-type when it has one, content-length always, and the CORS
// headers unless `cors` is false.
[[nodiscard]] Reply build_reply(const Response& r, unsigned version, bool cors);

// Writes the answer as the connection's last and closes it. With `linger` the client may still be
// sending a body that was left unread: some of it is read first, so that it sees the answer, not a reset.
[[nodiscard]] boost::asio::awaitable<void> write_and_close(boost::asio::ip::tcp::socket& socket, Reply res,
                                                           bool linger);

}  // namespace brevane::http
