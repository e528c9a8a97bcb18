#pragma once

#include <webkit2/webkit2.h>

namespace brevane::shell {

class GtkShell;

// The command channel: the bridge POSTs to ipc://localhost/<name> with the JSON arguments as body. Only
// a view of ours showing a page of our origin gets through; the calling window is known from the view,
// never from the request. Answers are finished on the main thread: 200 with the JSON result, or 400
// with the error text.
void register_ipc_scheme(WebKitWebContext* context, GtkShell& shell);

}  // namespace brevane::shell
