#pragma once

#include <memory>

#include <glib-object.h>

namespace brevane::shell {

// Calls `Release` on the pointer it is given (a GLib unref or free function).
template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* p) const noexcept {
    Release(p);
  }
};

// Owns one reference to a GObject (or, with another `Release`, one boxed value) past the end of a scope,
// as a member does; inside one scope g_autoptr and g_autofree say the same with less.
template <class T, auto Release = g_object_unref>
using GOwned = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace brevane::shell
