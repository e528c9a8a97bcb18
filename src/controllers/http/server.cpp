// GCC 12 at -O3 reports "potential null pointer dereference" inside Asio's inlined executor code that
// these files instantiate; the paths it imagines cannot occur.
#pragma GCC diagnostic ignored "-Wnull-dereference"

#include "controllers/http/server.hpp"

#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>

#include "controllers/http/api.hpp"
#include "controllers/http/guard.hpp"
#include "controllers/http/ingestion.hpp"
#include "controllers/http/request_parser.hpp"
#include "controllers/mcp/handler.hpp"
#include "runtime/thread.hpp"
#include "utils/os_error.hpp"

namespace brevane::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
constexpr auto kBodyLimitText = "Failed to buffer the request body: length limit exceeded";
constexpr auto kVary = "origin, access-control-request-method, access-control-request-headers";
constexpr std::size_t kLingerBytes = 4 * 1024 * 1024;
constexpr auto kLingerTime = std::chrono::milliseconds(500);

Error os_error(const boost::system::error_code& ec) {
  return make_error(ErrorKind::io, utils::os_error_text(ec.message(), ec.value()));
}

// What the framework decided from the request head alone.
struct Disposition {
  enum class Kind { forbidden, preflight, handler, not_allowed, not_found } kind = Kind::not_found;
  RouteMatch match;
};

Disposition decide(const Router& router, const bh::request_header<>& head, std::string_view path) {
  if (!request_allowed(head, router.port)) return {Disposition::Kind::forbidden, {}};
  if (head.method() == bh::verb::options) return {Disposition::Kind::preflight, {}};
  RouteMatch m = match_route(router, head.method(), path);
  if (m.route != nullptr) return {Disposition::Kind::handler, std::move(m)};
  if (!m.allow.empty()) return {Disposition::Kind::not_allowed, std::move(m)};
  return {Disposition::Kind::not_found, {}};
}

bool expects_continue(const bh::request_header<>& head) {
  const auto it = head.find(bh::field::expect);
  return it != head.end() && beast::iequals(it->value(), "100-continue") && head.version() >= 11;
}

bool is_connection_error(const boost::system::error_code& ec) {
  return ec == bh::error::end_of_stream || ec == bh::error::partial_message || ec == asio::error::eof ||
         ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
         ec == asio::error::broken_pipe || ec == asio::error::operation_aborted ||
         ec == asio::error::not_connected;
}

bh::response<bh::string_body> build(const Response& r, unsigned version, bool cors) {
  bh::response<bh::string_body> res{static_cast<bh::status>(r.status), version};
  if (!r.content_type.empty()) res.set("content-type", r.content_type);
  res.set("content-length", std::to_string(r.body.size()));
  if (cors) {
    res.set("access-control-allow-origin", "*");
    res.insert("vary", kVary);
  }
  res.body() = r.body;
  return res;
}

// Coroutine calls below keep their non-trivial arguments out of the co_await expression itself (named
// locals instead): GCC 12 can destroy such temporaries twice.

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

asio::awaitable<void> write_and_close(tcp::socket& socket, bh::response<bh::string_body> res, bool linger) {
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

asio::awaitable<void> session(tcp::socket socket, std::shared_ptr<const Router> router) {
  beast::flat_buffer buffer;
  for (;;) {
    RequestParser parser;
    parser.header_limit(static_cast<std::uint32_t>(kHeaderLimit));
    {
      auto [ec, n] = co_await bh::async_read_header(socket, buffer, parser, use_tuple);
      (void)n;
      if (ec) {
        if (is_connection_error(ec)) co_return;
        const unsigned status = ec == bh::error::header_limit ? 431 : 400;
        auto reply = build(Response::empty(status), 11, false);
        co_await write_and_close(socket, std::move(reply), false);
        co_return;
      }
    }
    const bh::request_header<>& head = parser.head;
    const unsigned version = head.version();
    const std::string target(head.target());
    const std::size_t qmark = target.find('?');
    const std::string path = target.substr(0, qmark);
    const bool head_only = head.method() == bh::verb::head;
    Disposition d = decide(*router, head, path);

    const bool has_body = !parser.is_done();
    const auto announced = parser.content_length();
    const bool wants_body = d.kind == Disposition::Kind::handler && d.match.route->reads_body;
    bool close_after = false;
    bool body_unread = false;

    if (has_body && wants_body && announced && *announced > kBodyLimit) {
      auto reply = build(Response::text(413, kBodyLimitText), version, true);
      co_await write_and_close(socket, std::move(reply), true);
      co_return;
    }
    if (has_body && !wants_body && (expects_continue(head) || (announced && *announced > kBodyLimit))) {
      // Nobody needs this body: answer without reading it and end the connection.
      close_after = true;
      body_unread = true;
    }

    parser.body_max = kBodyLimit;
    parser.discard_body = !wants_body;
    runtime::BudgetHold admitted;
    if (has_body && wants_body && d.match.route->admit) {
      // Room first, then the body: while there is none, the client's upload waits in TCP.
      admitted = co_await d.match.route->admit(announced ? static_cast<std::size_t>(*announced) : kBodyLimit);
    }
    if (has_body && !body_unread) {
      if (wants_body && expects_continue(head)) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        auto [ec, n] = co_await asio::async_write(socket, asio::buffer(kContinue), use_tuple);
        (void)n;
        if (ec) co_return;
      }
      auto [ec, n] = co_await bh::async_read(socket, buffer, parser, use_tuple);
      (void)n;
      if (ec) {
        if (is_connection_error(ec)) co_return;
        if (!wants_body) {
          close_after = true;
          body_unread = true;
        } else if (ec == bh::error::body_limit) {
          auto reply = build(Response::text(413, kBodyLimitText), version, true);
          co_await write_and_close(socket, std::move(reply), true);
          co_return;
        } else {
          auto reply =
              build(Response::text(400, fmt::format("Failed to buffer the request body: {}", ec.message())),
                    version, true);
          co_await write_and_close(socket, std::move(reply), false);
          co_return;
        }
      }
    }
    const bool keep_alive = parser.keep_alive() && !close_after;

    Response answer;
    bool cors = true;
    switch (d.kind) {
      case Disposition::Kind::forbidden:
        answer = Response::empty(403);
        cors = false;
        break;
      case Disposition::Kind::preflight:
        answer = Response::empty(200);
        break;
      case Disposition::Kind::not_found:
        answer = Response::empty(404);
        break;
      case Disposition::Kind::not_allowed:
        answer = Response::empty(405);
        break;
      case Disposition::Kind::handler: {
        Request req;
        req.method = head.method();
        req.path = path;
        req.query = qmark == std::string::npos ? std::string() : target.substr(qmark + 1);
        req.path_param = std::move(d.match.param);
        req.body = std::move(parser.body);
        req.headers = std::move(static_cast<bh::fields&>(parser.head));
        req.admitted = std::move(admitted);
        bool failed = false;
        try {
          auto pending = d.match.route->handler(router->state, std::move(req));
          answer = co_await std::move(pending);
        } catch (...) {
          failed = true;
        }
        if (failed) {
          // A failing handler ends its own request only; guards it held have been released.
          auto reply = build(Response::empty(500), version, true);
          co_await write_and_close(socket, std::move(reply), body_unread);
          co_return;
        }
        break;
      }
    }

    auto res = build(answer, version, cors);
    if (d.kind == Disposition::Kind::preflight) {
      res.set("access-control-allow-methods", "*");
      res.set("access-control-allow-headers", "*");
    }
    if (d.kind == Disposition::Kind::not_allowed) res.set("allow", d.match.allow);
    if (head_only) res.body().clear();  // the length of the GET answer stays announced
    if (!keep_alive) {
      co_await write_and_close(socket, std::move(res), body_unread);
      co_return;
    }
    res.keep_alive(true);
    auto [ec, n] = co_await bh::async_write(socket, res, use_tuple);
    (void)n;
    if (ec) co_return;
  }
}

// Errors that concern only the connection being accepted.
bool per_connection_accept_error(const boost::system::error_code& ec) {
  return ec == asio::error::connection_aborted || ec == asio::error::connection_reset ||
         ec == asio::error::connection_refused || ec == asio::error::timed_out || ec.value() == EPROTO ||
         ec.value() == EPERM || ec.value() == EHOSTUNREACH || ec.value() == ENETUNREACH;
}

}  // namespace

Router make_router(models::SharedAppState state, Handler mcp) {
  Router router;
  router.state = std::move(state);
  router.port = kPort;
  // Accepted batches wait here for a storing task; one queue per state, so one per router.
  auto queue = std::make_shared<models::IngestQueue>();
  auto logs = [queue](models::SharedAppState s, Request r) -> asio::awaitable<Response> {
    auto pending =
        handle_log_post(std::move(s), std::move(r.headers), std::move(r.body), std::move(r.admitted), queue);
    co_return co_await std::move(pending);
  };
  router.routes.push_back({bh::verb::post, "/logs", true, logs, admit_log_body});
  router.routes.push_back({bh::verb::get, "/api/projects", false, handle_get_projects});
  router.routes.push_back({bh::verb::get, "/api/projects/:projectId/buckets", false, handle_get_buckets});
  router.routes.push_back({bh::verb::get, "/api/logs", false, handle_get_logs_api});
  router.routes.push_back({bh::verb::get, "/api/logs/tail", false, handle_get_logs_tail});
  router.routes.push_back({bh::verb::post, "/mcp", true, mcp ? std::move(mcp) : Handler(mcp::handle_mcp_post)});
  return router;
}

Result<tcp::acceptor> open_listener(const asio::any_io_executor& executor, std::uint16_t port) {
  boost::system::error_code ec;
  tcp::resolver resolver(executor);
  const auto results = resolver.resolve("127.0.0.1", std::to_string(port),
                                        tcp::resolver::numeric_host | tcp::resolver::numeric_service, ec);
  if (ec) return os_error(ec);
  if (results.empty()) return make_error(ErrorKind::io, "could not resolve to any address");
  Error last = make_error(ErrorKind::io, "could not resolve to any address");
  for (const auto& entry : results) {
    tcp::acceptor acceptor(executor);
    const tcp::endpoint endpoint = entry.endpoint();
    if (acceptor.open(endpoint.protocol(), ec); ec) {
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
  return last;
}

asio::awaitable<Status> serve(tcp::acceptor acceptor, std::shared_ptr<const Router> router) {
  auto executor = acceptor.get_executor();
  for (;;) {
    auto [ec, socket] = co_await acceptor.async_accept(asio::make_strand(executor), use_tuple);
    if (ec) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) {
        co_return make_error(ErrorKind::io, fmt::format("HTTP server error: {}", ec.message()));
      }
      if (per_connection_accept_error(ec)) continue;
      // Out of descriptors or memory: pause, then accept again.
      asio::steady_timer pause(executor, std::chrono::seconds(1));
      co_await pause.async_wait(use_tuple);
      continue;
    }
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto ex = socket.get_executor();
    asio::co_spawn(ex, session(std::move(socket), router), asio::detached);
  }
}

asio::awaitable<Status> start_http_server(models::SharedAppState state, ServerOptions options,
                                          std::ostream& out) {
  auto router = std::make_shared<Router>(make_router(std::move(state), std::move(options.mcp)));
  const auto executor = co_await asio::this_coro::executor;
  auto listener = open_listener(executor, options.port);
  if (!listener.ok()) co_return std::move(listener).error();
  router->port = listener->local_endpoint().port();
  out << fmt::format(kListening, router->port) << std::flush;
  auto serving = serve(std::move(listener).value(), std::move(router));
  co_return co_await std::move(serving);
}

Status start_server_thread(models::SharedAppState state, std::uint16_t port) {
  return start_server_thread(std::move(state), ServerOptions{port, {}});
}

Status start_server_thread(models::SharedAppState state, ServerOptions options) {
  // A client that goes away mid-answer must cost its connection only, never the process.
  std::signal(SIGPIPE, SIG_IGN);
  auto body = [state = std::move(state), options = std::move(options)]() mutable {
    auto rt = runtime::IoRuntime::create();
    if (!rt.ok()) {
      std::cerr << fmt::format("Failed to create the HTTP server's async runtime: {}\n", rt.error().text);
      return;
    }
    auto& runtime = **rt;
    asio::co_spawn(runtime.context(), start_http_server(std::move(state), std::move(options), std::cout),
                   [&runtime](std::exception_ptr failure, Status result) {
                     if (failure) result = make_error(ErrorKind::internal, "unexpected failure");
                     if (!result.ok()) std::cerr << fmt::format(kFailedToStart, result.error().text);
                     runtime.stop();
                   });
    runtime.run();
    // The runtime and with it the state are released here.
  };
  return runtime::spawn_detached(std::move(body));
}

}  // namespace brevane::http
