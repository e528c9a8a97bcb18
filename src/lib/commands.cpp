#include "lib/commands.hpp"

namespace brevane::app {

void install_commands(shell::Desktop& desktop, CommandState& state) {
  // PENDING(commands):
  //   auto dispatcher = std::make_shared<commands::Dispatcher>([&state] { return state.pool(); }, desktop);
  //   desktop.on_command([dispatcher](shell::CommandCall call) { dispatcher->handle(std::move(call)); });
  (void)desktop;
  (void)state;
}

}  // namespace brevane::app
