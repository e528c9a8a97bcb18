#include "db/deletions.hpp"

#include <mutex>

namespace brevane::db {
namespace {

struct Deletions {
  std::uint64_t generation = 0;
  int running = 0;
};

// The process's deletions; reachable only through the guard of its lock.
class Tracker {
 public:
  class Locked {
   public:
    explicit Locked(Tracker& tracker) : lock_(tracker.mutex_), state_(&tracker.state_) {}
    Deletions* operator->() const { return state_; }

   private:
    std::unique_lock<std::mutex> lock_;
    Deletions* state_;
  };

  Locked lock() { return Locked(*this); }

 private:
  std::mutex mutex_;
  Deletions state_;
};

Tracker& tracker() {
  static Tracker tracker;
  return tracker;
}

void deletion_moves(int step) {
  auto state = tracker().lock();
  state->running += step;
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
