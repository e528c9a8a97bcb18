/*
 * Sets up and drives the HTTP service inside the bench process. The start function joins a store,
 * a channel and the batcher that drains it with a service on a free port; the caller then reads
 * that port from the service and opens a client on it. Requests go out one at a time and block
 * until their answer is read, so each thread needs a client of its own.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "batcher/batcher.hpp"
#include "doubles/http_service.hpp"
#include "runtime/io_runtime.hpp"
#include "services/app_state.hpp"
#include "shell/app_handle.hpp"

namespace brevane::bench {

// Events go nowhere: the figure is the service's, not a display's.
class NullAppHandle : public shell::AppHandle {
 public:
  Status emit(std::string_view, std::string) override { return {}; }
  Status emit_to(std::string_view, std::string_view, std::string) override { return {}; }
};

// The HTTP service and the live batcher on a store, as the program runs them, on a port of its own.
struct BenchService {
  // Members are destroyed in reverse order, so the service goes before the runtime that its
  // batcher runs on.
  std::unique_ptr<runtime::IoRuntime> batcher_runtime;
  std::unique_ptr<http::Service> service;
};

inline BenchService start_http_service(std::shared_ptr<db::Pool> pool) {
  BenchService s;
  auto app = std::make_shared<NullAppHandle>();
  auto [tx, rx] = runtime::make_channel<services::LogBatchItem>(services::kLogBatchChannelCapacity);
  auto state = services::make_shared_app_state(services::AppState{std::move(pool), app, std::move(tx)});
  s.batcher_runtime = std::move(runtime::IoRuntime::create(1)).value();
  batcher::start_log_batcher(s.batcher_runtime->executor(), app, std::move(rx));
  http::ServerOptions options;
  // Port 0 lets the system choose a free port, so callers must ask the service for it.
  options.port = 0;
  s.service = std::move(http::Service::start(state, std::move(options), 0)).value();
  return s;
}

// One keep-alive connection to the service; posts carry a JSON body.
class HttpClient {
 public:
  explicit HttpClient(std::uint16_t port) : socket_(io_), host_("127.0.0.1:" + std::to_string(port)) {
    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  }
  // The target is sent as given, so spaces must be encoded beforehand; a body is sent with POST
  // and ignored for other methods.
  std::pair<unsigned, std::string> send(boost::beast::http::verb method, const std::string& target,
                                        std::string body = {}) {
    namespace bh = boost::beast::http;
    bh::request<bh::string_body> req{method, target, 11};
    req.set(bh::field::host, host_);
    req.keep_alive(true);
    if (method == bh::verb::post) {
      req.set(bh::field::content_type, "application/json");
      req.body() = std::move(body);
      // Sets Content-Length from the body, so it has to follow the assignment.
      req.prepare_payload();
    }
    bh::write(socket_, req);
    bh::response<bh::string_body> res;
    bh::read(socket_, buffer_, res);
    return {res.result_int(), std::move(res.body())};
  }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  std::string host_;
  boost::beast::flat_buffer buffer_;
};

}  // namespace brevane::bench
