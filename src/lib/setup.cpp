#include "lib/setup.hpp"

#include <boost/asio/post.hpp>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "batcher/batcher.hpp"
#include "batcher/log_batch_join.hpp"
#include "lib/registration.hpp"
#include "lib/service_threads.hpp"
#include "menu/app_menu.hpp"
#include "menu/tray.hpp"
#include "queries/init.hpp"
#include "runtime/io_runtime.hpp"
#include "services/ingestion.hpp"

namespace brevane::app {

namespace {

constexpr std::string_view kRuntimeFailed = "Failed to create the set-up runtime: ";
constexpr std::string_view kDatabaseFailed = "Failed to initialize database: ";
constexpr std::string_view kSpawnFailed = "failed to spawn thread: ";

Error fatal(std::string_view prefix, const Error& cause) {
  return make_error(cause.kind, std::string(prefix) + cause.text);
}

// The database is opened on a runtime of its own that lives only while the hook runs; the hook waits.
Result<std::shared_ptr<db::Pool>> open_on(runtime::IoRuntime& rt, const SetupParts& parts) {
  std::promise<Result<std::shared_ptr<db::Pool>>> opened;
  auto result = opened.get_future();
  boost::asio::post(rt.executor(), [&] {
    try {
      opened.set_value(parts.init_database());
    } catch (const std::exception& e) {
      opened.set_value(make_error(ErrorKind::internal, e.what()));
    }
  });
  return result.get();
}

}  // namespace

SetupParts real_setup_parts(CommandState& commands) {
  return SetupParts{
      .init_database = [] { return queries::init::init_database(); },
      .hand_pool_to_commands =
          [&commands](shell::Desktop&, std::shared_ptr<db::Pool> pool) { commands.manage(std::move(pool)); },
      .start_batcher_thread = start_batcher_thread,
      .start_http_server_thread = start_http_server_thread,
      .start_registration_thread = [] { return start_registration_thread(); },
  };
}

Status setup_app(shell::Desktop& desktop, const SetupParts& parts) {
  // The desktop outlives every thread that uses it (the process ends without tearing it down), so the
  // handle given to the threads does not own it.
  std::shared_ptr<shell::AppHandle> handle(std::shared_ptr<void>(), &desktop);

  auto setup_runtime = runtime::IoRuntime::create();
  if (!setup_runtime.ok()) return fatal(kRuntimeFailed, setup_runtime.error());

  auto pool = open_on(**setup_runtime, parts);
  if (!pool.ok()) return fatal(kDatabaseFailed, pool.error());

  parts.hand_pool_to_commands(desktop, *pool);

  auto [log_sender, log_receiver] =
      runtime::make_channel<services::LogBatchItem>(services::kLogBatchChannelCapacity);
  auto app_state = services::make_shared_app_state(services::AppState{*pool, handle, std::move(log_sender)});

  // A page behind on its calls then gets one batch per project for the time it was behind, and one refresh
  // of a project's tags however many records brought new tag values; the refresh, sent later than these
  // were emitted, reads them all. Were the repeats left waiting, no two batches would be adjacent.
  desktop.join_waiting_events(std::string(batcher::kLogBatchEvent),
                              shell::EventJoiner{.join = batcher::join_log_batches,
                                                 .join_onto_joined = batcher::join_onto_joined_log_batches});
  desktop.join_waiting_events(std::string(services::ingest::kTagsUpdatedEvent),
                              shell::EventJoiner{.idempotent_while_waiting = true});
  if (auto started = parts.start_batcher_thread(handle, std::move(log_receiver)); !started.ok()) {
    return fatal(kSpawnFailed, started.error());
  }
  // The server thread keeps the only handle to the shared state.
  if (auto started = parts.start_http_server_thread(std::move(app_state)); !started.ok()) {
    return fatal(kSpawnFailed, started.error());
  }
  if (auto started = parts.start_registration_thread(); !started.ok())
    return fatal(kSpawnFailed, started.error());

  if (auto built = menu::build_app_menu(desktop); !built.ok()) return fatal(shell::kSetupFailed, built.error());
  if (auto built = menu::build_tray(desktop); !built.ok()) return fatal(shell::kSetupFailed, built.error());
  return {};
}

}  // namespace brevane::app
