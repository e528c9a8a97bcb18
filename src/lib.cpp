#include "lib.hpp"

#include <iostream>
#include <optional>
#include <string_view>

#include "lib/close_guard.hpp"
#include "lib/commands.hpp"
#include "lib/context_thread.hpp"
#include "lib/menu_router.hpp"
#include "lib/setup.hpp"
#include "lib/single_instance.hpp"
#include "lib/stop.hpp"
#include "shell/app_config.hpp"
#include "shell/gtk_app.hpp"
#include "shell/process_exit.hpp"

namespace brevane {

namespace {

// The handlers in their order: menu router, set-up hook, close guard, command dispatcher. The shell
// delivers nothing before the hook has returned, so registering them here, just ahead of the hook's own
// steps, keeps that order for every event.
Status set_up(shell::Desktop& desktop) {
  // Lives until the process ends: command workers read it to the last moment.
  static app::CommandState commands;
  desktop.on_menu_pick([&desktop](const shell::MenuPick& pick) { app::route_menu_click(desktop, pick); });
  desktop.on_window_event([&desktop](std::string_view label, shell::WindowEvent event) {
    app::guard_main_window_close(desktop, label, event);
  });
  app::install_commands(desktop, commands);
  // A failing step stops the process at once with its line, before anything further runs.
  if (auto done = app::setup_app(desktop, app::real_setup_parts(commands)); !done.ok()) {
    app::stop_process(done.error().text);
  }
  return {};
}

}  // namespace

void run() {
  std::optional<shell::AppConfig> context;
  app::build_on_context_thread_or_stop([&context] { context.emplace(shell::default_app_config()); });
  // One copy per store: decided before the database or the service's port is opened.
  const int code =
      shell::run_gtk(*context, set_up, [] { return app::claim_instance(shell::kActivateSignal, std::cout); });
  // The background threads are still running: end without tearing anything down under them.
  shell::end_process(code);
}

}  // namespace brevane
