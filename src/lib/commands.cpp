#include "lib/commands.hpp"

#include <string_view>
#include <utility>

#include "controllers/commands/dispatcher.hpp"

namespace brevane::app {

void install_commands(shell::Desktop& desktop, CommandState& state) {
  // Held by the handler, which the shell keeps until the process ends.
  auto dispatcher = std::make_shared<commands::Dispatcher>([&state] { return state.pool(); }, desktop);
  desktop.on_command([dispatcher](shell::CommandCall call) { dispatcher->handle(std::move(call)); });
  // A closed window waits for no answer: its reads stop and free their connections.
  desktop.on_window_event([dispatcher](std::string_view label, shell::WindowEvent event) {
    if (event == shell::WindowEvent::destroyed) dispatcher->window_closed(label);
  });
}

}  // namespace brevane::app
