/*
 * Looks up a GTK window's X11 id, in test builds alone.
 */
#include "shell/x11_window_id.hpp"

#ifdef BREVANE_TEST_BUILD

#include <gdk/gdkx.h>

namespace brevane::shell {

unsigned long x11_window_id(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // A widget has no GDK window before it is realized, and under Wayland it is not an X11 one.
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return 0;
  return gdk_x11_window_get_xid(gdk);
}

}  // namespace brevane::shell

#endif
