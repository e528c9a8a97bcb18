#include "shell/process_exit.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace brevane::shell {

void end_process(int code) {
  std::cout.flush();
  std::cerr.flush();
  // Only these two: flushing every stream would wait for the lock of a stdin that a thread is reading.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

}  // namespace brevane::shell
