#pragma once

#include <optional>

#include <gtk/gtk.h>

#include "shell/window_placement.hpp"

namespace brevane::shell {

// A shown window as the window manager has it: its frame in root coordinates, what the frame adds around
// its own area, and the work area of the monitor it is on. None before the window is realised.
struct ShownWindow {
  ScreenRect frame;
  FrameMargins margins;
  ScreenRect work_area;
};
[[nodiscard]] std::optional<ShownWindow> shown_window(GtkWindow* window);

// Places a window that is not yet shown: its position and default size.
void apply_placement(GtkWindow* window, const Placement& placement);

}  // namespace brevane::shell
