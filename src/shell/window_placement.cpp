#include "shell/window_placement.hpp"

#include <algorithm>

namespace brevane::shell {
namespace {

// The start of a span of `size` moved inside [start, start + length); a span longer than that keeps to
// its start.
int fit(int position, int size, int start, int length) {
  return std::max(start, std::min(position, start + length - size));
}

}  // namespace

Placement place_window(const PlacementRequest& r) {
  const FrameMargins& m = r.frame;
  const ScreenRect& area = r.work_area;
  const int width = std::max(1, std::min(r.width, area.width - m.left - m.right));
  const int height = std::max(1, std::min(r.height, area.height - m.top - m.bottom));
  const int outer_width = width + m.left + m.right;
  const int outer_height = height + m.top + m.bottom;

  int x = r.parent.x + (r.parent.width - outer_width) / 2;
  int y = r.parent.y + (r.parent.height - outer_height) / 2;
  if (r.cascade_from) {
    x = r.cascade_from->x + kCascadeStep;
    y = r.cascade_from->y + kCascadeStep;
    if (x + outer_width > area.x + area.width) x = area.x;
    if (y + outer_height > area.y + area.height) y = area.y;
  }
  return Placement{fit(x, outer_width, area.x, area.width), fit(y, outer_height, area.y, area.height), width,
                   height};
}

}  // namespace brevane::shell
