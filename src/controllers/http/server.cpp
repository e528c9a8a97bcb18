/*
 * Starts the server on a detached thread that owns its own runtime and runs one top-level
 * coroutine there. That coroutine builds the router, opens the listener and then serves until an
 * error ends it. Its completion handler reports the failure and stops the runtime, which lets the
 * thread finish and release what it holds.
 */
#include "controllers/http/server.hpp"

#include <csignal>
#include <iostream>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "runtime/thread.hpp"

namespace brevane::http {

namespace asio = boost::asio;

asio::awaitable<Status> start_http_server(services::SharedAppState state, ServerOptions options,
                                          std::ostream& out) {
  auto router = std::make_shared<Router>(make_router(std::move(state), std::move(options.mcp)));
  const auto executor = co_await asio::this_coro::executor;
  auto listener = open_listener(executor, options.port);
  if (!listener.ok()) co_return std::move(listener).error();
  // Stores the port really bound, which differs from the requested one when that was 0. It has to
  // happen before serving starts, since the Host check compares against it.
  router->port = listener->local_endpoint().port();
  out << fmt::format(kListening, router->port) << std::flush;
  auto serving = serve(std::move(listener).value(), std::move(router));
  co_return co_await std::move(serving);
}

Status start_server_thread(services::SharedAppState state, std::uint16_t port) {
  return start_server_thread(std::move(state), ServerOptions{port, {}});
}

Status start_server_thread(services::SharedAppState state, ServerOptions options) {
  // A client that goes away mid-answer must cost its connection only, never the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Mutable, because the captured state and options are moved on into the coroutine.
  auto body = [state = std::move(state), options = std::move(options)]() mutable {
    auto rt = runtime::IoRuntime::create();
    if (!rt.ok()) {
      std::cerr << fmt::format("Failed to create the HTTP server's async runtime: {}\n", rt.error().text);
      return;
    }
    auto& runtime = **rt;
    asio::co_spawn(runtime.context(), start_http_server(std::move(state), std::move(options), std::cout),
                   [&runtime](std::exception_ptr failure, Status result) {
                     // An escaped exception becomes an ordinary error, so both kinds of failure
                     // share the line printed below.
                     if (failure) result = make_error(ErrorKind::internal, "unexpected failure");
                     if (!result.ok()) std::cerr << fmt::format(kFailedToStart, result.error().text);
                     runtime.stop();
                   });
    // Blocks until the completion handler calls stop, which keeps the runtime it refers to alive.
    runtime.run();
    // The runtime and with it the state are released here.
  };
  return runtime::spawn_detached(std::move(body));
}

}  // namespace brevane::http
