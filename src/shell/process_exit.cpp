#include "shell/process_exit.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace brevane::shell {

void end_process(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace brevane::shell
