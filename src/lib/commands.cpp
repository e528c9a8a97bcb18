#include "lib/commands.hpp"

namespace brevane::app {

void install_commands(shell::Desktop& desktop, std::shared_ptr<db::Pool> pool) {
  // PENDING(commands):
  //   auto dispatcher = std::make_shared<commands::Dispatcher>(std::move(pool), desktop);
  //   desktop.on_command([dispatcher](shell::CommandCall call) { dispatcher->handle(std::move(call)); });
  (void)desktop;
  (void)pool;
}

}  // namespace brevane::app
