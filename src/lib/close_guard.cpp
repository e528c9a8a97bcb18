/*
 * Refuses the close of "main" before hiding or minimising it, so the window stays even when that
 * second step fails.
 */
#include "lib/close_guard.hpp"

namespace brevane::app {

void guard_main_window_close(shell::Desktop& desktop, std::string_view label, shell::WindowEvent event) {
  if (event != shell::WindowEvent::close_requested || label != "main") return;
  desktop.prevent_close(label);
  if (desktop.tray_visible()) {
    (void)desktop.hide_window(label);
  } else {
    (void)desktop.minimize_window(label);
  }
}

}  // namespace brevane::app
