#pragma once

#include <string_view>

#include "shell/desktop.hpp"

namespace brevane::app {

// Keeps the main window alive when it is closed: it is hidden, so the tray's "Open Brevane" can bring
// it back with its page as it was; when no tray host shows our icon it is minimised instead, since a
// hidden window could then never come back. Every other window closes normally, and every other event
// passes. A failure to hide or minimise is ignored.
void guard_main_window_close(shell::Desktop& desktop, std::string_view label, shell::WindowEvent event);

}  // namespace brevane::app
