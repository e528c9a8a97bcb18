#include "lib/registration.hpp"

#include <thread>

#include "runtime/thread.hpp"

namespace brevane::app {

const std::vector<std::string>& claude_registration_args() {
  static const std::vector<std::string> args{
      "mcp", "add", "brevane", "--transport", "http", "http://localhost:17655/mcp", "--scope", "user"};
  return args;
}

Status start_registration_thread() {
  return runtime::spawn_detached([] {
    std::this_thread::sleep_for(kRegistrationDelay);
    // PENDING(commands): (void)utils::run_child(kClaudeProgram, claude_registration_args(),
    //                                          {.time_limit = kRegistrationTimeLimit});
  });
}

}  // namespace brevane::app
