/*
 * Checks the application menu bar by two routes: as returned by app_menu, and as left in a
 * HeadlessShell by build_app_menu. menu_text turns a bar into plain lines, and both routes are
 * compared with one golden string, so a changed label, order, shortcut or separator fails here.
 * The last test makes the install fail and expects the error back with no bar in place.
 */
#include "menu/app_menu.hpp"

#include <gtest/gtest.h>

#include "doubles/headless_shell.hpp"
#include "support/menu_text.hpp"

namespace brevane {
namespace {

using testing::menu_text;

// Headings stand at the margin. The bar's own items show id, label and shortcut, with a dash for
// no shortcut; separators are three dashes, and entries in angle brackets have no label or
// shortcut. The comparison is exact, down to the final newline.
constexpr const char* kGoldenBar = R"(Brevane
  settings | Settings… | CmdOrCtrl+,
  ---
  <quit>
File
  new-window | New Window | CmdOrCtrl+N
  ---
  <close_window>
View
  toggle-sidebar | Toggle Sidebar | CmdOrCtrl+B
  zoom-in | Zoom In | CmdOrCtrl+=
  zoom-out | Zoom Out | CmdOrCtrl+-
  zoom-reset | Actual Size | CmdOrCtrl+0
  ---
  <full_screen>
  ---
  refresh-logs | Refresh Logs | CmdOrCtrl+R
Go
  quick-switch | Quick Switch… | CmdOrCtrl+K
  ---
  nav-back | Back | CmdOrCtrl+[
  nav-forward | Forward | CmdOrCtrl+]
Filter
  new-filter | New Filter | CmdOrCtrl+Shift+N
  save-filter | Save Filter | CmdOrCtrl+S
  duplicate-filter | Duplicate Filter | -
  ---
  clear-filters | Reset Filter | -
  ---
  level-info | Toggle Info | CmdOrCtrl+1
  level-debug | Toggle Debug | CmdOrCtrl+2
  level-warn | Toggle Warn | CmdOrCtrl+3
  level-error | Toggle Error | CmdOrCtrl+4
  level-fatal | Toggle Fatal | CmdOrCtrl+5
Logs
  export-logs | Export Logs… | CmdOrCtrl+E
  copy-selected | Copy Selected | CmdOrCtrl+Shift+C
  ---
  pause-resume | Pause/Resume Live Tail | CmdOrCtrl+P
  ---
  scroll-top | Scroll to Top | CmdOrCtrl+Up
  scroll-bottom | Scroll to Bottom | CmdOrCtrl+Down
  ---
  data-management | Project Data… | -
Window
  <minimize>
  <maximize>
  ---
  <close_window>
Help
  open-docs | Documentation | -
  show-shortcuts | Keyboard Shortcuts… | CmdOrCtrl+/
)";

TEST(AppMenu, BarMatchesTheGoldenLayout) {
  const auto bar = menu::app_menu();
  EXPECT_EQ(menu_text(bar), kGoldenBar);
  EXPECT_EQ(bar.entries.size(), 8u);
  // Counts the lines that carry an id. Separators and angle-bracket entries stay out, so adding an
  // item means changing this number as well as the golden text.
  EXPECT_EQ(testing::own_item_count(bar), 27);
}

TEST(AppMenu, EllipsisIsTheSingleCharacter) {
  // "…" is U+2026 (three bytes in UTF-8), never three dots.
  const auto text = menu_text(menu::app_menu());
  EXPECT_EQ(text.find("..."), std::string::npos);
  // The bytes are spelled out so that the check does not depend on how this source file is
  // encoded.
  EXPECT_NE(text.find("Settings\xE2\x80\xA6"), std::string::npos);
}

TEST(AppMenu, BuildInstallsTheBar) {
  shell::HeadlessShell shell;
  ASSERT_TRUE(menu::build_app_menu(shell).ok());
  ASSERT_TRUE(shell.menu_bar().has_value());
  EXPECT_EQ(menu_text(*shell.menu_bar()), kGoldenBar);
}

TEST(AppMenu, InstallFailureIsReturnedAndNothingIsInstalled) {
  shell::HeadlessShell shell;
  shell.fail(shell::HeadlessShell::Op::set_menu_bar, "no menu for you");
  const auto built = menu::build_app_menu(shell);
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().text, "no menu for you");
  EXPECT_FALSE(shell.menu_bar().has_value());
}

}  // namespace
}  // namespace brevane
