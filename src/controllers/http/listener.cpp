/*
 * Opens the listening socket and runs the accept loop of the HTTP server. open_listener returns a
 * bound, listening acceptor, which serve takes over and switches to non-blocking mode before its
 * first accept. Each accepted socket gets a strand of its own and a detached session, so the loop
 * goes straight on to the next connection. Errors are sorted into those that end serving, those
 * that are skipped and those that call for a pause.
 */
#include "controllers/http/listener.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "controllers/http/session.hpp"
#include "controllers/http/use_tuple.hpp"
#include "utils/os_error.hpp"

namespace brevane::http {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

Error os_error(const boost::system::error_code& ec) {
  return make_error(ErrorKind::io, utils::os_error_text(ec.message(), ec.value()));
}

// Errors that concern only the connection being accepted.
bool per_connection_accept_error(const boost::system::error_code& ec) {
  // Linux accept calls can also report network errors of the pending connection. The listening
  // socket is still good then, so serve goes on at once.
  return ec == asio::error::connection_aborted || ec == asio::error::connection_reset ||
         ec == asio::error::connection_refused || ec == asio::error::timed_out || ec.value() == EPROTO ||
         ec.value() == EPERM || ec.value() == EHOSTUNREACH || ec.value() == ENETUNREACH;
}

// The service's sockets are close-on-exec from their creation: a web process the main thread starts meanwhile
// would otherwise inherit them, and one outliving the program would keep the port. (Asio's own open and
// accept leave the flag off.)
boost::system::error_code open_close_on_exec(tcp::acceptor& acceptor, const tcp& protocol) {
  const int fd = ::socket(protocol.family(), SOCK_STREAM | SOCK_CLOEXEC, protocol.protocol());
  if (fd < 0) return {errno, boost::system::system_category()};
  boost::system::error_code ec;
  // A failed assign does not take over the descriptor, so it has to be closed here or it would
  // leak.
  if (acceptor.assign(protocol, fd, ec); ec) ::close(fd);
  return ec;
}

// One connection, accepted with accept4 so that its descriptor is close-on-exec at once.
asio::awaitable<std::tuple<boost::system::error_code, tcp::socket>> accept_close_on_exec(
    tcp::acceptor& acceptor, const tcp& protocol, const asio::any_io_executor& socket_executor) {
  // Stays unopened until a descriptor is assigned, so the error returns below carry a closed
  // socket.
  tcp::socket socket(socket_executor);
  for (;;) {
    // Accepting is tried before waiting, so connections already queued are taken without a trip
    // through the reactor. This relies on serve having made the acceptor non-blocking.
    const int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      boost::system::error_code ec;
      if (socket.assign(protocol, fd, ec); ec) ::close(fd);
      co_return std::tuple(ec, std::move(socket));
    }
    // A signal interrupted the call; nothing was accepted, so it is simply repeated.
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      co_return std::tuple(boost::system::error_code(errno, boost::system::system_category()),
                           std::move(socket));
    // Readiness is only a hint: the connection may be gone by the time of the next accept4, which
    // then reports EAGAIN and leads back here.
    auto [ec] = co_await acceptor.async_wait(tcp::acceptor::wait_read, use_tuple);
    if (ec) co_return std::tuple(ec, std::move(socket));
  }
}

}  // namespace

Result<tcp::acceptor> open_listener(const asio::any_io_executor& executor, std::uint16_t port) {
  boost::system::error_code ec;
  tcp::resolver resolver(executor);
  // The numeric flags make the resolver parse the address and port as written, without a name or
  // service lookup.
  const auto results = resolver.resolve("127.0.0.1", std::to_string(port),
                                        tcp::resolver::numeric_host | tcp::resolver::numeric_service, ec);
  if (ec) return os_error(ec);
  if (results.empty()) return make_error(ErrorKind::io, "could not resolve to any address");
  Error last = make_error(ErrorKind::io, "could not resolve to any address");
  for (const auto& entry : results) {
    // A new acceptor for each endpoint, so that a failed attempt closes its socket when it goes
    // out of scope.
    tcp::acceptor acceptor(executor);
    const tcp::endpoint endpoint = entry.endpoint();
    if (ec = open_close_on_exec(acceptor, endpoint.protocol()); ec) {
      last = os_error(ec);
      continue;
    }
    (void)acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (acceptor.bind(endpoint, ec); ec) {
      last = os_error(ec);
      continue;
    }
    if (acceptor.listen(asio::socket_base::max_listen_connections, ec); ec) {
      last = os_error(ec);
      continue;
    }
    return acceptor;
  }
  // Reached only when no endpoint worked; the error is that of the last one tried.
  return last;
}

asio::awaitable<Status> serve(tcp::acceptor acceptor, std::shared_ptr<const Router> router) {
  auto executor = acceptor.get_executor();
  boost::system::error_code ignored;
  // Kept for the loop, since assigning a raw descriptor to a socket needs its protocol.
  const tcp protocol = acceptor.local_endpoint(ignored).protocol();
  // accept4 must never block the server's thread: it waits for a connection through the reactor.
  if (boost::system::error_code ec; acceptor.non_blocking(true, ec), ec)
    co_return make_error(ErrorKind::io, fmt::format("HTTP server error: {}", ec.message()));
  for (;;) {
    // Handlers on one connection's strand never run at the same time, while different connections
    // stay independent.
    auto [ec, socket] = co_await accept_close_on_exec(acceptor, protocol, asio::make_strand(executor));
    if (ec) {
      // A cancelled wait or a closed acceptor cannot recover, so this is the way out of the loop.
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) {
        co_return make_error(ErrorKind::io, fmt::format("HTTP server error: {}", ec.message()));
      }
      if (per_connection_accept_error(ec)) continue;
      // Out of descriptors or memory: pause, then accept again.
      asio::steady_timer pause(executor, std::chrono::seconds(1));
      // The connection that could not be accepted stays queued, so an immediate retry would fail
      // again and keep the thread spinning.
      co_await pause.async_wait(use_tuple);
      continue;
    }
    // Turns off Nagle's delay for small writes. A failure here costs only latency, so it is
    // ignored.
    socket.set_option(tcp::no_delay(true), ignored);
    // Fetched in a statement of its own, because the call below moves the socket away.
    auto ex = socket.get_executor();
    asio::co_spawn(ex, run_session(std::move(socket), router), asio::detached);
  }
}

}  // namespace brevane::http
