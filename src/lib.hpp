#pragma once

namespace brevane {

// Builds and runs the application; ends the process when the application ends (never returns).
[[noreturn]] void run();

}  // namespace brevane
