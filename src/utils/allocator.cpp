#include "utils/allocator.hpp"

#include <malloc.h>

namespace brevane::utils {

void map_large_allocations_apart() {
  constexpr int kThreshold = 1024 * 1024;
  (void)mallopt(M_MMAP_THRESHOLD, kThreshold);  // fixing it also turns the dynamic raising off
}

}  // namespace brevane::utils
