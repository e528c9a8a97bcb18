#pragma once

#include <memory>

#include "runtime/channel.hpp"
#include "services/app_state.hpp"
#include "shell/app_handle.hpp"
#include "utils/result.hpp"

namespace brevane::app {

// Start the batcher thread (it owns the channel's receiving end) and the HTTP server thread on the
// fixed loopback port (it holds the shared state), detached, with a 2 MiB stack. An error is the reason
// the thread could not start.
[[nodiscard]] Status start_batcher_thread(std::shared_ptr<shell::AppHandle> handle,
                                          runtime::Receiver<services::LogBatchItem> receiver);
[[nodiscard]] Status start_http_server_thread(services::SharedAppState state);

}  // namespace brevane::app
