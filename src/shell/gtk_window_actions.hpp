#pragma once

#include <gtk/gtk.h>

#include "shell/window_action.hpp"

namespace brevane::shell {

// The one way the GTK shell carries out a window action, whoever asked for it.
void run_window_action(GtkWindow* window, WindowAction action);

[[nodiscard]] bool window_is_maximized(GtkWindow* window);

}  // namespace brevane::shell
