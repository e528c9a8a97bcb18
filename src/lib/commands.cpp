#include "lib/commands.hpp"

#include <utility>

#include "controllers/commands/dispatcher.hpp"

namespace brevane::app {

void install_commands(shell::Desktop& desktop, CommandState& state) {
  // Held by the handler, which the shell keeps until the process ends.
  auto dispatcher = std::make_shared<commands::Dispatcher>([&state] { return state.pool(); }, desktop);
  desktop.on_command([dispatcher](shell::CommandCall call) { dispatcher->handle(std::move(call)); });
}

}  // namespace brevane::app
