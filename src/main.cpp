/*
 * Applies the allocator and script engine settings before the application starts.
 */
#include "lib.hpp"
#include "shell/script_engine.hpp"
#include "utils/allocator.hpp"

int main() {
  brevane::utils::map_large_allocations_apart();
  brevane::shell::configure_script_engine();
  brevane::run();
}
