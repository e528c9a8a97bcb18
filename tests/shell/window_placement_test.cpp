#include "shell/window_placement.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace brevane::shell {
namespace {

constexpr ScreenRect kScreen{0, 0, 1600, 1000};
// openbox's frame of a decorated window: a title bar and thin borders.
constexpr FrameMargins kFrame{1, 1, 21, 1};
constexpr FrameMargins kNone{};

TEST(WindowPlacement, InsideTheWorkAreaOfTheAskingWindow) {
  struct Case {
    const char* what;
    ScreenRect area;
    ScreenRect parent;
    int width, height;
    FrameMargins frame;
    std::optional<ScreenRect> cascade_from;
    Placement expected;
  };
  const Case cases[] = {
      {"centred on the parent", kScreen, {200, 100, 1200, 800}, 750, 650, kNone, {}, {425, 175, 750, 650}},
      {"centred, frame included", kScreen, {200, 100, 1200, 800}, 750, 650, kFrame, {}, {424, 164, 750, 650}},
      // The settings window that opened 15 px below the screen: moved up, whole frame in view.
      {"moved up to the bottom edge",
       kScreen,
       {250, 290, 1200, 800},
       750,
       650,
       kFrame,
       {},
       {474, 328, 750, 650}},
      {"moved in from the left and top",
       kScreen,
       {-300, -200, 600, 400},
       700,
       800,
       kFrame,
       {},
       {0, 0, 700, 800}},
      {"moved in from the right", kScreen, {1300, 100, 600, 800}, 700, 600, kNone, {}, {900, 200, 700, 600}},
      {"below a panel", {0, 30, 1600, 970}, {0, 0, 1600, 300}, 700, 400, kNone, {}, {450, 30, 700, 400}},
      {"beside a side panel",
       {64, 0, 1536, 1000},
       {0, 100, 400, 600},
       500,
       400,
       kNone,
       {},
       {64, 200, 500, 400}},
      {"on the second monitor",
       {1600, 0, 1280, 1024},
       {1700, 50, 1200, 900},
       700,
       800,
       kNone,
       {},
       {1950, 100, 700, 800}},
      {"stays on the second monitor",
       {1600, 0, 1280, 1024},
       {2600, 700, 600, 600},
       700,
       800,
       kNone,
       {},
       {2180, 224, 700, 800}},
      {"shrunk where it cannot fit in height",
       kScreen,
       {200, 100, 1200, 800},
       700,
       1200,
       kFrame,
       {},
       {449, 0, 700, 978}},
      {"shrunk both ways", {0, 0, 800, 600}, {0, 0, 800, 600}, 1200, 800, kFrame, {}, {0, 0, 798, 578}},
      {"one step from the last",
       kScreen,
       {200, 100, 1200, 800},
       700,
       800,
       kFrame,
       ScreenRect{100, 50, 702, 822},
       {132, 82, 700, 800}},
      {"a step past the bottom starts at the top",
       kScreen,
       {200, 100, 1200, 800},
       700,
       800,
       kFrame,
       ScreenRect{300, 160, 702, 822},
       {332, 0, 700, 800}},
      {"a step past the right starts at the left",
       kScreen,
       {200, 100, 1200, 800},
       700,
       600,
       kFrame,
       ScreenRect{880, 100, 702, 622},
       {0, 132, 700, 600}},
      {"a step past both starts at the corner",
       {0, 30, 1600, 970},
       {0, 0, 1600, 1000},
       700,
       800,
       kFrame,
       ScreenRect{880, 170, 702, 822},
       {0, 30, 700, 800}},
      {"a step from a window off the area is moved in",
       kScreen,
       {200, 100, 1200, 800},
       700,
       600,
       kNone,
       ScreenRect{-500, -400, 700, 600},
       {0, 0, 700, 600}},
  };
  for (const Case& c : cases) {
    const Placement got =
        place_window(PlacementRequest{c.area, c.parent, c.width, c.height, c.frame, c.cascade_from});
    EXPECT_EQ(got, c.expected) << c.what << ": got " << got.x << "," << got.y << " " << got.width << "x"
                               << got.height;
    // Whatever the case, the whole frame lies in the work area.
    EXPECT_GE(got.x, c.area.x) << c.what;
    EXPECT_GE(got.y, c.area.y) << c.what;
    EXPECT_LE(got.x + got.width + c.frame.left + c.frame.right, c.area.x + c.area.width) << c.what;
    EXPECT_LE(got.y + got.height + c.frame.top + c.frame.bottom, c.area.y + c.area.height) << c.what;
  }
}

TEST(WindowPlacement, ACascadeKeepsEachWindowInView) {
  // Ten inspectors from one main window: each is placed from the one before, no two at one spot.
  PlacementRequest request{kScreen, {200, 100, 1200, 800}, 700, 800, kFrame, {}};
  std::vector<Placement> seen;
  for (int i = 0; i < 10; ++i) {
    const Placement p = place_window(request);
    for (const Placement& earlier : seen)
      EXPECT_FALSE(earlier.x == p.x && earlier.y == p.y) << "window " << i << " at " << p.x << "," << p.y;
    seen.push_back(p);
    request.cascade_from = ScreenRect{p.x, p.y, p.width + 2, p.height + 22};
  }
}

// The next window of a kind steps from the last one still open: with the newest closed, from the one before
// it (not from the parent's centre, where the first already stands); with all closed, from none.
TEST(WindowPlacement, ACascadeStepsFromTheLastWindowStillOpen) {
  CascadeOrder order;
  std::set<std::string, std::less<>> open;
  const auto is_open = [&open](std::string_view label) { return open.contains(label); };
  const auto opens = [&](const std::string& label) {
    open.insert(label);
    order.opened(label);
  };
  EXPECT_EQ(order.last_open(is_open), std::nullopt);
  opens("inspector-1");
  opens("inspector-2");
  EXPECT_EQ(order.last_open(is_open), "inspector-2");
  open.erase("inspector-2");
  EXPECT_EQ(order.last_open(is_open), "inspector-1");
  opens("inspector-3");
  open.erase("inspector-1");
  EXPECT_EQ(order.last_open(is_open), "inspector-3");
  // A label opened again after it closed is the newest.
  opens("inspector-1");
  EXPECT_EQ(order.last_open(is_open), "inspector-1");
  open.clear();
  EXPECT_EQ(order.last_open(is_open), std::nullopt);
}

}  // namespace
}  // namespace brevane::shell
