#include "lib/commands.hpp"

#include "controllers/commands/dispatcher.hpp"

namespace brevane::app {

void install_commands(shell::Desktop& desktop, CommandState& state) {
  auto dispatcher = std::make_shared<commands::Dispatcher>([&state] { return state.pool(); }, desktop);
  desktop.on_command([dispatcher](shell::CommandCall call) { dispatcher->handle(std::move(call)); });
}

}  // namespace brevane::app
