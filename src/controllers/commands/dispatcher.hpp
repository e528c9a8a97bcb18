#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "controllers/commands/claude.hpp"
#include "db/pool.hpp"
#include "shell/desktop.hpp"

namespace brevane::commands {

// Not a command: the page's request to stop one of its own calls (a read whose answer it no longer wants).
inline constexpr std::string_view kCancelCall = "cancel_call";

struct DispatcherOptions {
  std::size_t workers = 0;  // threads for the asynchronous commands; 0: one per core, at least 4
  ClaudeOptions claude;
};

// The page's 35 commands. Reads each call's arguments, runs its body and sends exactly one answer:
// get_app_info and show_context_menu at once on the calling (main) thread, every other command from a
// worker thread of its own pool, so that the main loop never waits on the database or a child process.
// A call the page named (`call_id`) can be stopped by `cancel_call` from the same window, or by closing it:
// the page's reads pass the call's cancellation to the pool, so their statement ends and frees its
// connection. The page sends the cancel when its query is aborted (a key, another filter, a closed view).
//
// Install it on the shell with
//   auto commands = std::make_shared<commands::Dispatcher>(pool_source, desktop);
//   desktop.on_command([commands](shell::CommandCall call) { commands->handle(std::move(call)); });
class Dispatcher {
 public:
  // Where the pool comes from when a call arrives: the handler is installed before the set-up hook
  // opens the database.
  using PoolSource = std::function<std::shared_ptr<db::Pool>()>;

  Dispatcher(PoolSource pool, shell::Desktop& desktop, DispatcherOptions options = {});
  Dispatcher(std::shared_ptr<db::Pool> pool, shell::Desktop& desktop, DispatcherOptions options = {});
  // Waits for running commands; calls still queued are answered with an error.
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Takes the call over when its name is a command (exact, case-sensitive) and returns true; returns
  // false and leaves the call untouched otherwise.
  bool dispatch(shell::CommandCall& call);

  // The shell's command handler: a name that is no command is answered "Command {} not found".
  void handle(shell::CommandCall call);

  // The window is gone: every read it still runs stops.
  void window_closed(std::string_view label);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brevane::commands
