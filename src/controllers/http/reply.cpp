#include "controllers/http/reply.hpp"

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/write.hpp>

#include "controllers/http/use_tuple.hpp"

namespace brevane::http {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

constexpr auto kVary = "origin, access-control-request-method, access-control-request-headers";
constexpr std::size_t kLingerBytes = 4 * 1024 * 1024;
constexpr auto kLingerTime = std::chrono::milliseconds(500);

// Answers on a connection whose request body was left unread: the client may still be sending it, so
// we stop writing and read a little more before closing, or it could see a reset instead of the answer.
asio::awaitable<void> linger_close(tcp::socket& socket) {
  boost::system::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_send, ignored);
  asio::steady_timer timer(socket.get_executor(), kLingerTime);
  // The timer may already have fired, its handler queued, when the reads end and the socket goes away
  // with this frame; the flag (read and written on the connection's strand) keeps it off the socket then.
  auto live = std::make_shared<bool>(true);
  timer.async_wait([&socket, live](const boost::system::error_code& ec) {
    if (!ec && *live) {
      boost::system::error_code ignore;
      socket.cancel(ignore);
    }
  });
  std::array<char, 16 * 1024> scratch{};
  std::size_t drained = 0;
  while (drained < kLingerBytes) {
    auto [ec, n] = co_await socket.async_read_some(asio::buffer(scratch), use_tuple);
    if (ec) break;
    drained += n;
  }
  *live = false;
  timer.cancel();
  socket.close(ignored);
}

}  // namespace

Reply build_reply(const Response& r, unsigned version, bool cors) {
  Reply res{static_cast<bh::status>(r.status), version};
  if (!r.content_type.empty()) res.set("content-type", r.content_type);
  res.set("content-length", std::to_string(r.body.size()));
  if (cors) {
    res.set("access-control-allow-origin", "*");
    res.insert("vary", kVary);
  }
  res.body() = r.body;
  return res;
}

asio::awaitable<void> write_and_close(tcp::socket& socket, Reply res, bool linger) {
  res.keep_alive(false);
  auto [ec, n] = co_await bh::async_write(socket, res, use_tuple);
  (void)n;
  if (ec) co_return;
  if (linger) {
    co_await linger_close(socket);
  } else {
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
  }
}

}  // namespace brevane::http
