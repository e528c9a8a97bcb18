#include "lib/close_guard.hpp"

namespace brevane::app {

void guard_main_window_close(shell::Desktop& desktop, shell::WindowEventInfo& event) {
  if (event.event != shell::WindowEvent::close_requested || event.label != "main") return;
  event.prevent_close = true;
  if (desktop.tray_visible()) {
    (void)desktop.hide_window(event.label);
  } else {
    (void)desktop.minimize_window(event.label);
  }
}

}  // namespace brevane::app
