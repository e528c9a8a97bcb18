/*
 * Closes windows of a headless shell and checks that main is hidden, or minimised when no tray is
 * visible, while other windows go away. The guard is installed as the shell's window event
 * handler, and window_event returns whether it prevented the close. The tests then compare the
 * window's state and the recorded window calls. Each case builds its own shell, so no calls carry
 * over.
 */
#include "lib/close_guard.hpp"

#include <gtest/gtest.h>

#include "doubles/headless_shell.hpp"
#include "menu/tray.hpp"

namespace brevane {
namespace {

using shell::HeadlessShell;
using shell::WindowEvent;
using State = HeadlessShell::WindowState;

// A shell with main, several other windows and a tray that is set but shown only if tray_host is
// true. The handler captures this, so a Scene must stay where it was built.
struct Scene {
  HeadlessShell shell;
  explicit Scene(bool tray_host) {
    for (const char* label : {"main", "settings", "window-1700000000000", "inspector-12", "Main"}) {
      shell.add_window(label);
    }
    EXPECT_TRUE(shell.set_tray(menu::tray_icon_png(), menu::tray_menu()).ok());
    shell.set_tray_visible(tray_host);
    shell.on_window_event([this](std::string_view label, WindowEvent event) {
      app::guard_main_window_close(shell, label, event);
    });
  }
};

TEST(CloseGuard, MainStaysAliveOtherWindowsClose) {
  struct Case {
    bool tray_host;
    const char* label;
    bool prevented;
    std::optional<State> after;  // nothing: the window is gone
    std::vector<HeadlessShell::WindowCall> calls;
  };
  // Only the first two rows prevent the close, and they differ in the tray alone: hidden with a
  // tray host, minimised without. "Main" closes, so the label is compared with its case.
  const Case cases[] = {
      {true, "main", true, State{.visible = false, .minimized = false}, {{"hide", "main"}}},
      {false, "main", true, State{.visible = true, .minimized = true}, {{"minimize", "main"}}},
      {true, "settings", false, std::nullopt, {}},
      {true, "window-1700000000000", false, std::nullopt, {}},
      {false, "window-1700000000000", false, std::nullopt, {}},
      {true, "inspector-12", false, std::nullopt, {}},
      {true, "Main", false, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    Scene scene(c.tray_host);
    EXPECT_EQ(scene.shell.window_event(c.label, WindowEvent::close_requested), c.prevented) << c.label;
    // A closed window has no state, which equals the empty optional in the table.
    EXPECT_EQ(scene.shell.window(c.label), c.after) << c.label << " tray host " << c.tray_host;
    EXPECT_EQ(scene.shell.window_calls(), c.calls) << c.label;
  }
}

// State{} is how a window starts out, so main must be untouched as well as not prevented from
// anything.
TEST(CloseGuard, OtherEventsPass) {
  for (auto event : {WindowEvent::destroyed, WindowEvent::focused, WindowEvent::moved, WindowEvent::resized,
                     WindowEvent::other}) {
    Scene scene(true);
    EXPECT_FALSE(scene.shell.window_event("main", event));
    EXPECT_EQ(scene.shell.window("main"), State{});
    EXPECT_TRUE(scene.shell.window_calls().empty());
  }
}

// Here set_tray is not called at all, unlike the Scene cases where a tray exists but is not
// visible. Hiding main would leave no way to bring it back.
TEST(CloseGuard, WithoutAnyTrayMainIsMinimised) {
  HeadlessShell shell;
  shell.add_window("main");
  shell.on_window_event([&shell](std::string_view label, WindowEvent event) {
    app::guard_main_window_close(shell, label, event);
  });
  EXPECT_TRUE(shell.window_event("main", WindowEvent::close_requested));
  EXPECT_EQ(shell.window("main"), (State{.visible = true, .minimized = true}));
}

// The close must be prevented even when hiding fails, or main would be lost. It then stays as it
// was, neither hidden nor minimised.
TEST(CloseGuard, FailedHideStillKeepsMainOpen) {
  Scene scene(true);
  scene.shell.fail(HeadlessShell::Op::hide, "refused");
  EXPECT_TRUE(scene.shell.window_event("main", WindowEvent::close_requested));
  EXPECT_EQ(scene.shell.window("main"), State{});
}

// Closing hides main; the tray's "Open Brevane" brings it back.
TEST(CloseGuard, HiddenMainComesBackThroughTheTray) {
  Scene scene(true);
  ASSERT_TRUE(scene.shell.window_event("main", WindowEvent::close_requested));
  // Undoes the hide through the tray's own click handler, which also has to give main the focus.
  menu::handle_tray_click(scene.shell, "tray-open");
  EXPECT_EQ(scene.shell.window("main"), State{});
  EXPECT_EQ(scene.shell.focused(), "main");
}

}  // namespace
}  // namespace brevane
