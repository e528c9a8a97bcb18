#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "utils/result.hpp"

namespace brevane::app {

// The registration of our MCP endpoint with the `claude` tool, run once at every start.
constexpr std::string_view kClaudeProgram = "claude";
[[nodiscard]] const std::vector<std::string>& claude_registration_args();

// How long after the start the registration runs, and how long the tool may take.
constexpr std::chrono::seconds kRegistrationDelay{2};
constexpr std::chrono::seconds kRegistrationTimeLimit{120};

// Starts a detached thread (2 MiB stack) that waits the delay, runs the registration line once and
// ignores every outcome, printing nothing. An error is the reason the thread could not start.
[[nodiscard]] Status start_registration_thread();

}  // namespace brevane::app
