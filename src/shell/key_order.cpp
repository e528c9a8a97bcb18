#include "shell/key_order.hpp"

namespace brevane::shell {
namespace {

// Whether the key is one of the window's menu accelerators (nothing is activated to find out).
bool is_accelerator(GtkWindow* window, const GdkEventKey* event) {
  const guint key = gdk_keyval_to_lower(event->keyval);
  const auto mods = static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
  for (GSList* group = gtk_accel_groups_from_object(G_OBJECT(window)); group != nullptr; group = group->next) {
    guint found = 0;
    gtk_accel_group_query(GTK_ACCEL_GROUP(group->data), key, mods, &found);
    if (found > 0) return true;
  }
  return false;
}

// Whether a text field binds the key to an editing step (Ctrl+/ selects all, Ctrl+Up moves by paragraph):
// WebKit then takes it in a field and never hands it back. Asked of a text view of our own that nothing
// shows, the way WebKit asks one.
bool edits_text(GdkEventKey* event) {
  static GtkWidget* const probe = GTK_WIDGET(g_object_ref_sink(gtk_text_view_new()));
  return gtk_bindings_activate_event(G_OBJECT(probe), event);
}

// GTK's own order is accelerators first, then the focused widget. A key the web view takes is queued
// behind the keys before it; when the page did not use it, WebKit sends the same event to the window
// again, and this time the view lets it pass on to the accelerators. Accelerators that a text field would
// swallow keep the first turn, as before.
gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  GtkWindow* window = GTK_WINDOW(widget);
  if (is_accelerator(window, event) && edits_text(event) && gtk_window_activate_key(window, event)) return TRUE;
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
