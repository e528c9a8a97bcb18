#pragma once

#include <gtk/gtk.h>

namespace brevane::shell {

// Keys reach the page before the window's menu accelerators. The web view queues each key for its page
// and hands back the ones the page leaves alone; only then do they activate an accelerator. Without this a
// word typed and saved at once (Ctrl+S) would be saved before the page has seen its last keys.
void give_page_keys_first(GtkWindow* window);

}  // namespace brevane::shell
