#include "lib/service_threads.hpp"

#include <utility>

#include "runtime/thread.hpp"

namespace brevane::app {

Status start_batcher_thread(std::shared_ptr<shell::AppHandle> handle,
                            runtime::Receiver<models::LogBatchItem> receiver) {
  // The thread body must be copyable for std::function; the receiver itself is not.
  auto owned = std::make_shared<runtime::Receiver<models::LogBatchItem>>(std::move(receiver));
  return runtime::spawn_detached([handle = std::move(handle), owned] {
    // PENDING(batcher): batcher::start_batcher_thread(std::move(*owned), handle);
    (void)handle;
    (void)owned;
  });
}

Status start_http_server_thread(models::SharedAppState state) {
  return runtime::spawn_detached([state = std::move(state)] {
    // PENDING(http): http::start_server_thread(state, kHttpPort);
    (void)state;
  });
}

}  // namespace brevane::app
