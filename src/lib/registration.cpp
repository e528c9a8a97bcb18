/*
 * Sleeps and registers on a detached thread, so the caller learns only whether the thread started.
 */
#include "lib/registration.hpp"

#include <thread>
#include <utility>

#include "runtime/thread.hpp"

namespace brevane::app {

Status start_registration_thread(std::chrono::milliseconds delay, commands::ClaudeOptions options) {
  // Both values are captured by value, because the thread runs on after this call's parameters are
  // gone.
  return runtime::spawn_detached([delay, options = std::move(options)] {
    std::this_thread::sleep_for(delay);
    (void)commands::register_claude_mcp(options);
  });
}

}  // namespace brevane::app
