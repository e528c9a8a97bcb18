/*
 * Forwards set-up's arguments to the start functions of the batcher and the HTTP server, handing
 * over ownership by move.
 */
#include "lib/service_threads.hpp"

#include <utility>

#include "batcher/batcher.hpp"
#include "controllers/http/server.hpp"

namespace brevane::app {

Status start_batcher_thread(std::shared_ptr<shell::AppHandle> handle,
                            runtime::Receiver<services::LogBatchItem> receiver) {
  // The two arguments change places here, and the qualified name selects the batcher's own
  // function instead of calling this one again.
  return batcher::start_batcher_thread(std::move(receiver), std::move(handle));
}

Status start_http_server_thread(services::SharedAppState state) {
  return http::start_server_thread(std::move(state), http::kPort);
}

}  // namespace brevane::app
