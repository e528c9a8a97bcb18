#pragma once

#include <memory>
#include <string>

#include "models/log_entry.hpp"
#include "runtime/async_mutex.hpp"
#include "runtime/channel.hpp"

namespace brevane::db {
class Pool;
}
namespace brevane::shell {
class AppHandle;
}

namespace brevane::services {

// One item of the live batch channel: a stored record with its project.
struct LogBatchItem {
  std::string project_id;
  models::LogEntry entry;
};

// Room in the live batch channel.
constexpr std::size_t kLogBatchChannelCapacity = 1000;

// The service state of the HTTP side. One value exists, behind one FIFO async mutex.
struct AppState {
  std::shared_ptr<db::Pool> pool;
  std::shared_ptr<shell::AppHandle> app_handle;
  runtime::Sender<LogBatchItem> log_sender;
};

using SharedAppState = std::shared_ptr<runtime::AsyncMutex<AppState>>;

[[nodiscard]] inline SharedAppState make_shared_app_state(AppState state) {
  return std::make_shared<runtime::AsyncMutex<AppState>>(std::move(state));
}

}  // namespace brevane::services
