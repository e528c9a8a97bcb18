#pragma once

#include <csignal>
#include <functional>
#include <string_view>

#include "shell/app_config.hpp"
#include "shell/desktop.hpp"

namespace brevane::shell {

// What a second start prints when it hands its activation to the copy already running.
inline constexpr std::string_view kAlreadyRunning =
    "Brevane is already running: its main window comes forward\n";

// The signal that makes a running copy bring its main window forward, for a start that cannot reach it over
// the session bus. (JavaScriptCore takes SIGUSR1 in this process for its collector.)
inline constexpr int kActivateSignal = SIGUSR2;

// Whether this process runs the application (false: another copy does, and was asked to come forward; the
// claim has said so). An error stops the process as a failed set-up does.
using InstanceClaim = std::function<Result<bool>()>;

// Runs the desktop shell on the calling (main) thread: a GtkApplication unique on the session bus, so that a
// second start hands its activation to the first and returns 0 at once. The first process calls `claim`
// (when given) before it opens anything; when the claim says another copy runs, run_gtk returns 0 too.
// Otherwise it creates the configured `main` window, whose page starts loading, then calls `setup` once.
// Each later activation (a second start, kActivateSignal) shows, restores and focuses `main`, creating it
// again if it was destroyed. An error from `setup` stops the process with "Failed to setup app: {}" (exit
// code 1, through end_process). Returns the code given to Desktop::exit once the loop has stopped.
//
// The shell is never destroyed: background threads may still hold the Desktop when this returns, so the
// caller should end the process with end_process (process_exit.hpp) instead of returning from main.
int run_gtk(const AppConfig& config, std::function<Status(Desktop&)> setup, InstanceClaim claim = {});

}  // namespace brevane::shell
