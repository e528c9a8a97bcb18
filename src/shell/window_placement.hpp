#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevane::shell {

// Screen rectangles in root-window pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What the window manager draws around a window's own area (title bar, borders).
struct FrameMargins {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

struct PlacementRequest {
  ScreenRect work_area;  // of the monitor that shows the asking window
  ScreenRect parent;     // the asking window, frame included
  int width = 0;         // the size asked for the window's own area
  int height = 0;
  FrameMargins frame;
  // The last open window of the same kind (frame included): the new one steps down and right from it.
  std::optional<ScreenRect> cascade_from;
};

// Where a new window's frame goes (its top-left corner) and the size of its own area.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// How far each window of a cascade steps from the last: enough to leave the title bar above it in view.
inline constexpr int kCascadeStep = 32;

// Centred on the parent, or one step from the last of its kind, then moved inside the work area; shrunk
// only where the whole frame cannot fit. A step that would leave the work area starts again at its edge.
[[nodiscard]] Placement place_window(const PlacementRequest& request);

// The windows of one kind that cascade, in the order they opened. A new one steps from the last of them
// still open, so closing the newest does not put the next over an older one.
class CascadeOrder {
 public:
  // The last window still open (`is_open` answers for a label); the closed ones are forgotten.
  template <typename IsOpen>
  [[nodiscard]] std::optional<std::string> last_open(IsOpen&& is_open) {
    std::erase_if(labels_, [&](const std::string& label) { return !is_open(std::string_view(label)); });
    if (labels_.empty()) return std::nullopt;
    return labels_.back();
  }
  // A label opened again (after its window closed) is the newest, once.
  void opened(std::string label) {
    std::erase(labels_, label);
    labels_.push_back(std::move(label));
  }

 private:
  std::vector<std::string> labels_;
};

}  // namespace brevane::shell
