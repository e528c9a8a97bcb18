#pragma once

#include <functional>

namespace brevane::shell {

// Runs fn on the thread of the default main context (GTK's main thread): at once when called there,
// otherwise queued from any thread.
void run_on_main(std::function<void()> fn);

}  // namespace brevane::shell
