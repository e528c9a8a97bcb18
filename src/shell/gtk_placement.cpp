#include "shell/gtk_placement.hpp"

namespace brevane::shell {

std::optional<ShownWindow> shown_window(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk == nullptr) return std::nullopt;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  int x = 0, y = 0;
  gdk_window_get_origin(gdk, &x, &y);
  const int width = gdk_window_get_width(gdk);
  const int height = gdk_window_get_height(gdk);
  GdkRectangle area{};
  gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk), &area);
  return ShownWindow{
      {frame.x, frame.y, frame.width, frame.height},
      {x - frame.x, frame.x + frame.width - x - width, y - frame.y, frame.y + frame.height - y - height},
      {area.x, area.y, area.width, area.height}};
}

void apply_placement(GtkWindow* window, const Placement& placement) {
  // The position is the frame's top-left corner (north-west gravity), the size the window's own area.
  gtk_window_set_gravity(window, GDK_GRAVITY_NORTH_WEST);
  gtk_window_move(window, placement.x, placement.y);
  gtk_window_resize(window, placement.width, placement.height);
}

}  // namespace brevane::shell
