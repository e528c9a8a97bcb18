#pragma once

#include <optional>

#include <gtk/gtk.h>

#include "shell/window_placement.hpp"

namespace brevane::shell {

// Where gtk_window_move puts a window's frame: the position it takes, less the frame's top-left corner.
// None for a frame drawn by the window manager; the invisible border for one GTK draws itself.
struct MoveOffset {
  int x = 0;
  int y = 0;
};

// A shown window as the screen has it: its frame in root coordinates (the window manager's frame, or the
// border GTK draws around a window with its own title bar), what the frame adds to the window's size, how
// gtk_window_move relates to it, and the work area of the monitor it is on. None before it is realised.
struct ShownWindow {
  ScreenRect frame;
  FrameMargins margins;
  MoveOffset offset;
  ScreenRect work_area;
};
[[nodiscard]] std::optional<ShownWindow> shown_window(GtkWindow* window);

// Where a new window goes, and how gtk_window_move relates to its frame, as guessed before it is shown.
struct PlacementGuess {
  PlacementRequest request;
  MoveOffset offset;
};

// Moves a window's frame to the placement's corner and gives the window its size.
void apply_placement(GtkWindow* window, const Placement& placement, MoveOffset offset);

}  // namespace brevane::shell
