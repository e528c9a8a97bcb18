/*
 * Flushes C++ and C output by hand before _Exit, which is not guaranteed to write out buffered
 * data.
 */
#include "utils/process_exit.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace brevane::utils {

void end_process(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

void stop_process(std::string_view line, int code) {
  std::cerr << line << '\n';
  end_process(code);
}

}  // namespace brevane::utils
