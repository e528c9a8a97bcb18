/*
 * Prints a last line and ends the process with the given code.
 */
#include "lib/stop.hpp"

#include <iostream>

#include "shell/process_exit.hpp"

namespace brevane::app {

void stop_process(std::string_view line, int code) {
  // std::cerr is unit-buffered, so the line is written before the process ends, without a flush.
  std::cerr << line << '\n';
  shell::end_process(code);
}

}  // namespace brevane::app
