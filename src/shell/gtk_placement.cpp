#include "shell/gtk_placement.hpp"

namespace brevane::shell {

std::optional<ShownWindow> shown_window(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk == nullptr) return std::nullopt;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  // In GTK's terms, as gtk_window_move and gtk_window_resize take them.
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window, &x, &y);
  gtk_window_get_size(window, &width, &height);
  GdkRectangle area{};
  gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk), &area);
  // Only the sums of the margins count in placing: the frame's own extents carry its corner.
  return ShownWindow{{frame.x, frame.y, frame.width, frame.height},
                     {frame.width - width, 0, frame.height - height, 0},
                     {x - frame.x, y - frame.y},
                     {area.x, area.y, area.width, area.height}};
}

void apply_placement(GtkWindow* window, const Placement& placement, MoveOffset offset) {
  gtk_window_move(window, placement.x + offset.x, placement.y + offset.y);
  gtk_window_resize(window, placement.width, placement.height);
}

}  // namespace brevane::shell
