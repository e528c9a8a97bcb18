/*
 * Checks which event a menu id turns into and which windows receive it. menu_event_for is tested
 * alone for the name and payload, and route_menu_click through a headless shell that records what
 * was emitted. A target of "*" in those records means all windows.
 */
#include "lib/menu_router.hpp"

#include <gtest/gtest.h>

#include "doubles/headless_shell.hpp"

namespace brevane {
namespace {

using shell::HeadlessShell;
using shell::MenuSource;
using Emitted = HeadlessShell::Emitted;

TEST(MenuRouter, EachIdBecomesExactlyOneEvent) {
  struct Case {
    const char* id;
    const char* event;
    const char* payload;
  };
  // "settings" and "new-window" count only as whole ids and carry null. The prefix "ctx-" must
  // match exactly at the start, so "ctx-" alone qualifies while "ctx", "Ctx-1" and "xctx-1" fall
  // through to "menu-action". Those two events carry the id itself as a JSON string.
  const Case cases[] = {
      {"settings", "open-settings", "null"},
      {"new-window", "new-window", "null"},
      {"ctx-", "context-menu-action", R"("ctx-")"},
      {"ctx-42", "context-menu-action", R"("ctx-42")"},
      {"ctx-copy-message", "context-menu-action", R"("ctx-copy-message")"},
      {"ctx", "menu-action", R"("ctx")"},
      {"Ctx-1", "menu-action", R"("Ctx-1")"},
      {"xctx-1", "menu-action", R"("xctx-1")"},
      {"Settings", "menu-action", R"("Settings")"},
      {"settings ", "menu-action", R"("settings ")"},
      {"new-window-2", "menu-action", R"("new-window-2")"},
      {"new-filter", "menu-action", R"("new-filter")"},
      {"tray-settings", "menu-action", R"("tray-settings")"},
      {"tray-open", "menu-action", R"("tray-open")"},
      {"", "menu-action", R"("")"},
      // Page-chosen ids are written as proper JSON strings.
      {"ctx-\"quoted\"\\", "context-menu-action", R"("ctx-\"quoted\"\\")"},
      {"ctx-caf\xC3\xA9", "context-menu-action", "\"ctx-caf\xC3\xA9\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::menu_event_for(c.id), (app::MenuEvent{c.event, c.payload})) << c.id;

    // A new shell for each id, so the comparison also fails if one pick emits twice.
    HeadlessShell shell;
    app::route_menu_click(shell, shell::MenuPick{c.id, MenuSource::tray, ""});
    EXPECT_EQ(shell.emitted(), (std::vector<Emitted>{{"*", c.event, c.payload}})) << c.id;
  }
}

// The byte FF cannot occur in UTF-8, and the JSON library throws on it by default when writing. It
// has to come out as U+FFFD, the bytes EF BF BD.
TEST(MenuRouter, InvalidUtf8IsReplacedNotThrown) {
  EXPECT_EQ(app::menu_event_for("ctx-\xFF"), (app::MenuEvent{"context-menu-action", "\"ctx-\xEF\xBF\xBD\""}));
}

// A pick reaches only the window whose menu bar was used or that opened the popup; tray picks belong
// to no window and go to all.
TEST(MenuRouter, PicksGoToTheirWindow) {
  struct Case {
    MenuSource source;
    const char* window;
    const char* id;
    Emitted expected;
  };
  // The event name still depends on the id alone; the source and window decide only the target.
  // "settings" from a menu bar therefore stays "open-settings" but goes to one window.
  const Case cases[] = {
      {MenuSource::menu_bar, "main", "new-filter", {"main", "menu-action", R"("new-filter")"}},
      {MenuSource::menu_bar,
       "window-1700000000000",
       "settings",
       {"window-1700000000000", "open-settings", "null"}},
      {MenuSource::menu_bar, "window-1", "new-window", {"window-1", "new-window", "null"}},
      {MenuSource::popup, "inspector-7", "ctx-copy", {"inspector-7", "context-menu-action", R"("ctx-copy")"}},
      {MenuSource::popup, "main", "refresh-logs", {"main", "menu-action", R"("refresh-logs")"}},
      {MenuSource::tray, "", "tray-open", {"*", "menu-action", R"("tray-open")"}},
      // A window pick whose window is unknown reaches no window rather than all of them.
      {MenuSource::menu_bar, "", "delete-filter", {"", "menu-action", R"("delete-filter")"}},
  };
  for (const auto& c : cases) {
    HeadlessShell shell;
    app::route_menu_click(shell, shell::MenuPick{c.id, c.source, c.window});
    // The expected list has a single entry, so a second copy sent to another window would fail
    // too.
    EXPECT_EQ(shell.emitted(), std::vector<Emitted>{c.expected}) << c.id << " in " << c.window;
  }
}

}  // namespace
}  // namespace brevane
