#include "shell/script_engine.hpp"

#include <cstdlib>

namespace brevane::shell {

void configure_script_engine() {
  (void)setenv("JSC_useFTLJIT", "false", 0);
}

}  // namespace brevane::shell
