#pragma once

#include <mutex>

namespace brevane::utils {

// A value reachable only through the guard of its own lock: no path can read or change it unlocked.
template <typename T>
class Guarded {
 public:
  class Locked {
   public:
    explicit Locked(Guarded& guarded) : lock_(guarded.mutex_), value_(&guarded.value_) {}
    T* operator->() const { return value_; }

   private:
    std::unique_lock<std::mutex> lock_;
    T* value_;
  };

  Locked lock() { return Locked(*this); }

 private:
  std::mutex mutex_;
  T value_{};
};

}  // namespace brevane::utils
