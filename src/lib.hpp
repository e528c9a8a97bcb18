#pragma once

namespace brevane {

// Starts the program and returns its exit code.
int run();

}  // namespace brevane
