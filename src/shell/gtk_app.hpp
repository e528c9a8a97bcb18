#pragma once

#include <functional>

#include "shell/app_config.hpp"
#include "shell/desktop.hpp"

namespace brevane::shell {

// Runs the desktop shell on the calling (main) thread: a GtkApplication that lets a second copy start.
// When the loop is ready it creates the configured `main` window, whose page starts loading, then calls
// `setup` once. An error from `setup` stops the process with "Failed to setup app: {}" (exit code 1,
// through end_process). Returns the code given to Desktop::exit once the loop has stopped.
//
// The shell is never destroyed: background threads may still hold the Desktop when this returns, so the
// caller should end the process with end_process (process_exit.hpp) instead of returning from main.
int run_gtk(const AppConfig& config, std::function<Status(Desktop&)> setup);

}  // namespace brevane::shell
