/*
 * Maps each window action to GTK calls on the window it is given, holding no state: the two
 * toggles read the window's present state and request the opposite.
 */
#include "shell/gtk_window_actions.hpp"

namespace brevane::shell {
namespace {

bool is_full_screen(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // A window not yet realized has no GdkWindow and counts as not full screen, so a toggle then
  // asks for full screen.
  return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

}  // namespace

bool window_is_maximized(GtkWindow* window) {
  return gtk_window_is_maximized(window) != FALSE;
}

void run_window_action(GtkWindow* window, WindowAction action) {
  switch (action) {
    case WindowAction::show:
      gtk_widget_show(GTK_WIDGET(window));
      gtk_window_deiconify(window);
      break;
    case WindowAction::hide:
      gtk_widget_hide(GTK_WIDGET(window));
      break;
    case WindowAction::focus:
      gtk_window_present(window);
      break;
    case WindowAction::minimize:
      gtk_window_iconify(window);
      break;
    case WindowAction::maximize:
      gtk_window_maximize(window);
      break;
    case WindowAction::unmaximize:
      gtk_window_unmaximize(window);
      break;
    case WindowAction::toggle_maximize:
      run_window_action(window,
                        window_is_maximized(window) ? WindowAction::unmaximize : WindowAction::maximize);
      break;
    case WindowAction::toggle_full_screen:
      if (is_full_screen(window))
        gtk_window_unfullscreen(window);
      else
        gtk_window_fullscreen(window);
      break;
    case WindowAction::close:
      // Goes through the delete event, so a handler there can still keep the window open;
      // gtk_widget_destroy would skip it.
      gtk_window_close(window);
      break;
  }
}

}  // namespace brevane::shell
