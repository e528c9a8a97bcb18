/*
 * Puts the batch loop on a detached thread with a single-threaded io runtime, and turns each list
 * the loop flushes into one JSON event for the shell. The receiver moves from the caller to the
 * thread and then to the loop, so one owner reads the channel at a time.
 */
#include "batcher/batcher.hpp"

#include <iostream>
#include <string>

#include <fmt/format.h>
#include <boost/asio/steady_timer.hpp>

#include "batcher/batch_loop.hpp"

#include "runtime/io_runtime.hpp"
#include "runtime/thread.hpp"
#include "shell/app_handle.hpp"
#include "utils/json_writer.hpp"

namespace brevane::batcher {

namespace asio = boost::asio;

void emit_log_batch(shell::AppHandle& app, std::string_view project_id, std::vector<models::LogEntry> logs) {
  std::string payload;
  utils::JsonWriter w(payload);
  w.begin_object().key("projectId").string(project_id).key("logs");
  models::write_json(w, std::span<const models::LogEntry>(logs));
  w.end_object();
  (void)app.emit(kLogBatchEvent, std::move(payload));
}

void start_log_batcher(const asio::any_io_executor& executor, std::shared_ptr<shell::AppHandle> app,
                       runtime::Receiver<services::LogBatchItem> rx) {
  // The temporary pointer may go at once: the loop's pending handlers each hold a shared pointer
  // to it and so keep it alive.
  std::make_shared<BatchLoop<asio::steady_timer>>(executor, std::move(app), std::move(rx))->start();
}

Status start_batcher_thread(runtime::Receiver<services::LogBatchItem> rx,
                            std::shared_ptr<shell::AppHandle> app) {
  // std::function needs a copyable body; the receiver travels in a shared holder.
  auto holder = std::make_shared<runtime::Receiver<services::LogBatchItem>>(std::move(rx));
  // The body can run only once, as it moves the receiver out of the holder.
  return runtime::spawn_detached([holder, app = std::move(app)]() mutable {
    auto rt = runtime::IoRuntime::create(1);
    if (!rt.ok()) {
      std::cerr << fmt::format("Failed to create the batcher's async runtime: {}\n", rt.error().text);
      return;
    }
    // This only posts the first step; nothing is received or emitted until run() below drives the
    // executor.
    start_log_batcher((*rt)->executor(), std::move(app), std::move(*holder));
    (*rt)->run();
  });
}

}  // namespace brevane::batcher
