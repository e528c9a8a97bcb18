#include "lib.hpp"
#include "utils/allocator.hpp"

int main() {
  brevane::utils::map_large_allocations_apart();
  brevane::run();
}
