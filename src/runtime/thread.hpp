#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

#include "utils/result.hpp"

namespace brevane::runtime {

// Background threads are plain threads with a 2 MiB stack.
constexpr std::size_t kThreadStackSize = 2 * 1024 * 1024;

// Creates a thread running `entry(arg)` with the given stack size, detached or joinable. Fails with the
// operating system's error text; `entry` then never runs.
[[nodiscard]] Result<pthread_t> create_thread(void* (*entry)(void*), void* arg, std::size_t stack_size,
                                              bool detached);

// Starts `body` on a new detached thread. Fails with the operating system's error text when the thread
// cannot be created; `body` then never runs.
[[nodiscard]] Status spawn_detached(std::function<void()> body, std::size_t stack_size = kThreadStackSize);

}  // namespace brevane::runtime
