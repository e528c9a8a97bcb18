#pragma once

#include <functional>
#include <memory>

#include "db/pool.hpp"
#include "lib/commands.hpp"
#include "runtime/channel.hpp"
#include "services/app_state.hpp"
#include "shell/app_handle.hpp"
#include "shell/desktop.hpp"
#include "utils/result.hpp"

namespace brevane::app {

// What the set-up hook opens and starts. The program uses real_setup_parts(); tests put in fakes to
// watch the order without a real port or a real `claude`.
struct SetupParts {
  std::function<Result<std::shared_ptr<db::Pool>>()> init_database;
  // Makes the pool the state that every desktop command receives.
  std::function<void(shell::Desktop&, std::shared_ptr<db::Pool>)> hand_pool_to_commands;
  // Each starts one detached thread; an error is the reason the thread could not be started.
  std::function<Status(std::shared_ptr<shell::AppHandle>, runtime::Receiver<services::LogBatchItem>)>
      start_batcher_thread;
  std::function<Status(services::SharedAppState)> start_http_server_thread;
  std::function<Status()> start_registration_thread;
};

// The real pieces; the pool goes into `commands`.
[[nodiscard]] SetupParts real_setup_parts(CommandState& commands);

// The set-up hook, run once on the main thread when the event loop is ready: opens the database (before
// any command can run), hands the pool to the commands, builds the batch channel and the shared state,
// gives the shell the batcher's joiner for its batches, starts the batcher, HTTP server and registration
// threads, then installs the menu bar and the tray.
// It stops at the first failure; the error's text is the whole line the process stops with
// ("Failed to initialize database: Could not find data directory").
[[nodiscard]] Status setup_app(shell::Desktop& desktop, const SetupParts& parts);

}  // namespace brevane::app
