#pragma once

typedef struct _GAppLaunchContext GAppLaunchContext;

namespace brevane::shell {

// The web processes' script engine runs without its top compiler tier. While a window follows a stream,
// that tier compiled the page's hottest functions for its first two minutes (about 175 of them): the
// largest took some 80 MiB for a moment, and the web process stayed about 20 MiB larger afterwards, for
// no gain: without it the page runs on the tier below at the same or a lower cost. WebKit starts its
// processes with this process's environment, where the engine reads its options; a value already set
// there is kept. Call once at start, before any thread is started.
void configure_script_engine();

// Programs the shell opens (the browser for a link) start without what `configure_script_engine` set:
// it is for our own web processes, and a browser on the same engine would otherwise run without the tier.
void leave_script_engine_options_out(GAppLaunchContext* context);

}  // namespace brevane::shell
