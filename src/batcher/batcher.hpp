#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "models/log_entry.hpp"
#include "runtime/channel.hpp"
#include "services/app_state.hpp"
#include "utils/result.hpp"

namespace brevane::shell {
class AppHandle;
}

namespace brevane::batcher {

constexpr std::size_t kFlushSize = 50;
constexpr std::chrono::milliseconds kTick{100};
constexpr auto kLogBatchEvent = "brevane-log-batch";

// Emits "brevane-log-batch" with {"projectId", "logs"}; a failed emission is dropped.
void emit_log_batch(shell::AppHandle& app, std::string_view project_id, std::vector<models::LogEntry> logs);

// Collects the channel's records per project and emits a batch when a project has 50, and every 100 ms
// for every project that has any. Ticks missed while busy fire back to back. When the channel closes,
// what is buffered still goes out at the next tick. Runs on `executor` until that stops.
void start_log_batcher(const boost::asio::any_io_executor& executor, std::shared_ptr<shell::AppHandle> app,
                       runtime::Receiver<services::LogBatchItem> rx);

// The batcher thread: a runtime of its own running the batcher. Fails only when the thread cannot be
// started; a runtime that cannot be built ends the thread with a line on standard error.
Status start_batcher_thread(runtime::Receiver<services::LogBatchItem> rx,
                            std::shared_ptr<shell::AppHandle> app);

}  // namespace brevane::batcher
