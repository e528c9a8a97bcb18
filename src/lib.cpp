#include "lib.hpp"

#include <iostream>

#include "queries/init.hpp"

namespace brevane {

int run() {
  auto pool = queries::init::init_database();
  if (!pool.ok()) {
    std::cerr << "Failed to initialize database: " << pool.error().text << '\n';
    return 1;
  }
  return 0;
}

}  // namespace brevane
