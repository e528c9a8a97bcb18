#pragma once

#include <ostream>

#include "utils/result.hpp"

namespace brevane::app {

// One copy of the program uses a store: the first start takes the lock file beside the database and keeps
// it until the process ends. Another start finds it taken, sends the holder `signal` (which brings its main
// window forward), says so on `out` and answers false: that process should end with 0 before it opens
// anything more. True when this process may run the application, also when no data folder can be found
// (the set-up then stops with the database's line). An error when the lock cannot be taken.
[[nodiscard]] Result<bool> claim_instance(int signal, std::ostream& out);

}  // namespace brevane::app
