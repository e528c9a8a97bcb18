#pragma once

#include <cstdint>

namespace brevane::db {

// Readers that keep what they read (the count cache) learn here that rows may have gone. Every statement of
// the process that deletes rows runs under a Deleting, taken by its connection when the statement is
// compiled or looked up and held until its changes are committed or rolled back, so no deletion can go
// unnoticed whoever runs it.
struct DeletionMark {
  std::uint64_t generation = 0;  // moves at the start and at the end of every deletion
  bool running = false;          // some deletion has started and not ended

  friend bool operator==(const DeletionMark&, const DeletionMark&) = default;
};

// What a read kept between two equal marks, with none running, rests on rows no deletion has taken since.
[[nodiscard]] DeletionMark deletion_mark();

class [[nodiscard]] Deleting {
 public:
  Deleting();
  ~Deleting();
  Deleting(const Deleting&) = delete;
  Deleting& operator=(const Deleting&) = delete;
};

}  // namespace brevane::db
