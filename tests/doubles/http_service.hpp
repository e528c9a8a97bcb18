#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <boost/asio/io_context.hpp>

#include "controllers/http/server.hpp"
#include "runtime/io_runtime.hpp"
#include "services/app_state.hpp"
#include "utils/result.hpp"

namespace brevane::http {

// The service on a runtime of its own that stops when this is destroyed: for tests, the test server and
// the benchmarks.
class Service {
 public:
  [[nodiscard]] static Result<std::unique_ptr<Service>> start(services::SharedAppState state,
                                                              ServerOptions options, std::size_t workers = 2);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] boost::asio::io_context& context() { return runtime_->context(); }

 private:
  Service() = default;
  std::unique_ptr<runtime::IoRuntime> runtime_;
  std::uint16_t port_ = 0;
};

}  // namespace brevane::http
