#include "lib/registration.hpp"

#include <thread>

#include "controllers/commands/claude.hpp"
#include "runtime/thread.hpp"

namespace brevane::app {

Status start_registration_thread() {
  return runtime::spawn_detached([] {
    std::this_thread::sleep_for(kRegistrationDelay);
    (void)commands::register_claude_mcp();
  });
}

}  // namespace brevane::app
