#include "shell/key_order.hpp"

namespace brevane::shell {
namespace {

// GTK's own order is accelerators first, then the focused widget. A key the web view takes is queued
// behind the keys before it; when the page did not use it, WebKit sends the same event to the window
// again, and this time the view lets it pass on to the accelerators.
gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  GtkWindow* window = GTK_WINDOW(widget);
  if (gtk_window_propagate_key_event(window, event)) return TRUE;
  if (gtk_window_activate_key(window, event)) return TRUE;
  // The window's key bindings, as its default handler would run them last; nothing else is left to try.
  gtk_bindings_activate_event(G_OBJECT(window), event);
  return TRUE;
}

}  // namespace

void give_page_keys_first(GtkWindow* window) {
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), nullptr);
}

}  // namespace brevane::shell
