/*
 * Runs the HTTP server inside the test process on its own runtime and an open port.
 */
#include "doubles/http_service.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace brevane::http {

Result<std::unique_ptr<Service>> Service::start(services::SharedAppState state, ServerOptions options,
                                                std::size_t workers) {
  std::unique_ptr<Service> service(new Service());
  BREVANE_TRY_ASSIGN(service->runtime_, runtime::IoRuntime::create(workers));
  // Shared because the serving coroutine outlives this function.
  auto router = std::make_shared<Router>(make_router(std::move(state), std::move(options.mcp)));
  BREVANE_TRY_ASSIGN(auto listener, open_listener(service->runtime_->executor(), options.port));
  // Asked of the listener, since with a requested port of 0 the system picks one; the router must
  // know it before serving starts.
  service->port_ = listener.local_endpoint().port();
  router->port = service->port_;
  boost::asio::co_spawn(service->runtime_->context(), serve(std::move(listener), std::move(router)),
                        boost::asio::detached);
  return service;
}

Service::~Service() = default;

}  // namespace brevane::http
