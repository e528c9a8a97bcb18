#pragma once

#include <cstddef>
#include <functional>

#include "utils/result.hpp"

namespace brevane::app {

// Building the compiled-in application context needs a deep stack.
constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;
constexpr const char* kContextThreadName = "create-context";

// Runs `body` on a thread of its own with the given stack and waits for it. An error means the thread
// could not be started (the operating system's text); the value is false when `body` failed (threw)
// instead of returning.
[[nodiscard]] Result<bool> run_on_own_thread(const std::function<void()>& body,
                                             std::size_t stack_size = kContextStackSize,
                                             const char* name = kContextThreadName);

// Runs `build` as run_on_own_thread does; stops the process when the thread cannot be started
// ("unable to create thread with 8MiB stack: " and the reason, exit code 1) or when `build` fails
// (a fixed line, exit code 101).
void build_on_context_thread_or_stop(const std::function<void()>& build,
                                     std::size_t stack_size = kContextStackSize);

}  // namespace brevane::app
