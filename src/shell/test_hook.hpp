#pragma once

// A test build's remote control, reading commands from standard input when BREVANE_TEST_HOOK=1 is set.
// Never part of a shipped build.
#ifdef BREVANE_TEST_BUILD

namespace brevane::shell {

class GtkShell;

// Each input line is "<id> <command> <arguments>", each answer one line "<id> ok <json>" or
// "<id> error <text>" on standard output:
//   eval <label> <script>   runs the script in the window's page, answers its value as JSON
//   emit <event> <json>     emits the event to every window from the hook's own (non-main) thread
//   windows                 the windows: [{"label","visible"}]
//   origin <label>          the page's top-left corner on the screen: {"x","y"}
//   xid <label>             the X11 id of the window, for xdotool
//   close <label>           asks the window to close, as its close button would
//   exit <code>             ends the application with the code
void start_test_hook(GtkShell& shell);

}  // namespace brevane::shell

#endif
