#pragma once

#include <chrono>

#include "utils/result.hpp"

namespace brevane::app {

// The registration runs this long after the start, on its own thread, so it never delays the window.
constexpr std::chrono::seconds kRegistrationDelay{2};

// Starts a detached thread (2 MiB stack) that waits the delay, runs the `claude` registration line once
// and ignores every outcome, printing nothing. An error is the reason the thread could not start.
[[nodiscard]] Status start_registration_thread();

}  // namespace brevane::app
