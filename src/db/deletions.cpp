/*
 * Keeps one generation and one running count for the whole process under a single lock, so a mark
 * reads both from the same moment.
 */
#include "db/deletions.hpp"

#include "utils/guarded.hpp"

namespace brevane::db {
namespace {

struct Deletions {
  std::uint64_t generation = 0;
  int running = 0;
};

// The process's deletions.
utils::Guarded<Deletions>& tracker() {
  static utils::Guarded<Deletions> tracker;
  return tracker;
}

void deletion_moves(int step) {
  auto state = tracker().lock();
  state->running += step;
  // Moves at both ends: one deletion takes it from 0 to 2.
  ++state->generation;
}

}  // namespace

DeletionMark deletion_mark() {
  auto state = tracker().lock();
  return {state->generation, state->running > 0};
}

Deleting::Deleting() {
  deletion_moves(+1);
}

Deleting::~Deleting() {
  deletion_moves(-1);
}

}  // namespace brevane::db
