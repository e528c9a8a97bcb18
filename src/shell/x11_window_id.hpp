#pragma once

#ifdef BREVANE_TEST_BUILD

#include <gtk/gtk.h>

namespace brevane::shell {

// The X11 id of the window, 0 when it has none; for the test hook (kept apart because Xlib's headers
// define `Status`).
unsigned long x11_window_id(GtkWindow* window);

}  // namespace brevane::shell

#endif
