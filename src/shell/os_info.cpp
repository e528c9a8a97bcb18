/*
 * Answers from constants fixed at build time; nothing is probed while running.
 */
#include "shell/os_info.hpp"

#include "utils/build_target.hpp"

namespace brevane::shell {

OsInfo os_info() {
  return OsInfo{utils::kBuildOs, utils::kBuildArch, "unix"};
}

}  // namespace brevane::shell
