#pragma once

#include <chrono>

#include "controllers/commands/claude.hpp"
#include "utils/result.hpp"

namespace brevane::app {

// The registration runs this long after the start, on its own thread, so it never delays the window.
constexpr std::chrono::milliseconds kRegistrationDelay{2000};

// Starts a detached thread (2 MiB stack) that waits the delay, runs the `claude` registration line once
// (the same line as the page's registration command) and ignores every outcome, printing nothing. An
// error is the reason the thread could not start.
[[nodiscard]] Status start_registration_thread(std::chrono::milliseconds delay = kRegistrationDelay,
                                               commands::ClaudeOptions options = {});

}  // namespace brevane::app
