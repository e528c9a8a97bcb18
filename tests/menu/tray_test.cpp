/*
 * Tests the tray from its parts up to a working whole. The menu layout and the icon bytes are
 * checked on their own, the icon by unpacking the PNG by hand with zlib; then build_tray is run
 * against a HeadlessShell, which records window calls, emitted events and the exit code. The
 * handler is called directly for single picks, and at the end through click, together with the
 * menu router, because both listen to the same picks and their order matters.
 */
#include "menu/tray.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "doubles/headless_shell.hpp"
#include "lib/menu_router.hpp"
#include "support/menu_text.hpp"

namespace brevane {
namespace {

using shell::HeadlessShell;
using shell::MenuSource;
using Emitted = HeadlessShell::Emitted;

// Reads four bytes as a big-endian number, the byte order of PNG lengths and sizes: 00 00 00 16 in
// hex gives 22. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended. The
// caller must make sure that at + 3 is inside the view.
std::uint32_t be32(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

TEST(Tray, MenuMatchesTheGoldenLayout) {
  EXPECT_EQ(testing::menu_text(menu::tray_menu()),
            "tray-open | Open Brevane | -\n"
            "tray-settings | Settings\xE2\x80\xA6 | -\n"
            "---\n"
            "tray-exit | Exit | -\n");
}

// The icon must be a 22x22 RGBA PNG with 16 bits per channel, not interlaced, whose every pixel is
// black and whose alpha draws something.
TEST(Tray, IconIsABlackGlyphDrawnByAlpha) {
  const std::string_view png = menu::tray_icon_png();
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4), 33
  // in all, so the fixed offsets read below are in range once this holds.
  ASSERT_GT(png.size(), 33u);
  ASSERT_EQ(png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
  ASSERT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(png, 16), 22u);
  EXPECT_EQ(be32(png, 20), 22u);
  EXPECT_EQ(png[24], 16);  // bit depth
  EXPECT_EQ(png[25], 6);   // RGBA
  EXPECT_EQ(png[28], 0);   // not interlaced

  // The compressed pixels may be split over several IDAT chunks that form a single zlib stream, so
  // their data is joined before unpacking.
  std::string idat;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const auto length = be32(png, at);
    const auto type = png.substr(at + 4, 4);
    if (type == "IDAT") idat += png.substr(at + 8, length);
    if (type == "IEND") break;
    // Steps over length, type and checksum, 4 bytes each, plus the data. The length field counts
    // the data alone.
    at += 12 + length;
  }
  // A row is one filter byte and 22 pixels of four 16-bit channels: 1 + 22 * 8 = 177 bytes, or
  // 3894 for the whole image.
  constexpr std::size_t kRow = 1 + 22 * 8;
  std::string raw(22 * kRow, '\0');
  uLongf raw_size = raw.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size,
                       reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
            Z_OK);
  // uncompress stores the size it really wrote, so a stream that is too short is caught here; one
  // that is too long fails in the call itself.
  ASSERT_EQ(raw_size, raw.size());

  int drawn = 0;
  for (std::size_t y = 0; y < 22; ++y) {
    // Filter 0 means the row holds plain sample values. With another filter the bytes would be
    // differences, and the pixel checks below would mean nothing.
    ASSERT_EQ(raw[y * kRow], 0) << "row " << y << " uses a filter";
    for (std::size_t x = 0; x < 22; ++x) {
      // Skips the full rows above, this row's filter byte and the pixels to the left: x = 1, y = 1
      // gives 177 + 1 + 8 = 186. Bytes 0 to 5 are red, green and blue, bytes 6 and 7 alpha.
      const std::size_t px = y * kRow + 1 + x * 8;
      EXPECT_EQ(raw.substr(px, 6), std::string(6, '\0')) << "pixel " << x << "," << y << " is not black";
      if (raw[px + 6] != 0 || raw[px + 7] != 0) ++drawn;
    }
  }
  // Some pixels must show and some must be fully transparent, or the icon would be blank or a
  // solid square.
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, 22 * 22);
}

TEST(Tray, BuildInstallsIconAndMenu) {
  HeadlessShell shell;
  ASSERT_TRUE(menu::build_tray(shell).ok());
  ASSERT_TRUE(shell.tray().has_value());
  EXPECT_EQ(shell.tray()->png, menu::tray_icon_png());
  EXPECT_EQ(testing::menu_text(shell.tray()->menu), testing::menu_text(menu::tray_menu()));
}

TEST(Tray, InstallFailureIsReturnedAndNoHandlerIsRegistered) {
  HeadlessShell shell;
  shell.add_window("main");
  shell.fail(HeadlessShell::Op::set_tray, "no tray host");
  const auto built = menu::build_tray(shell);
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().text, "no tray host");
  // A registered handler would answer this pick with exit code 0, so a missing exit code shows
  // that none was added.
  shell.click("tray-exit");
  EXPECT_FALSE(shell.exit_code().has_value());
}

// The last four ids are near misses: no prefix, a capital letter, a trailing space, an extra
// prefix. They must have no effect, which pins the match to the exact id.
TEST(TrayHandler, ActsOnlyOnTheThreeTrayIds) {
  struct Case {
    const char* id;
    std::vector<HeadlessShell::WindowCall> window_calls;
    std::vector<Emitted> emitted;
    std::optional<int> exit_code;
  };
  const Case cases[] = {
      {"tray-open", {{"show", "main"}, {"focus", "main"}}, {}, std::nullopt},
      {"tray-settings", {}, {{"*", "open-settings", "null"}}, std::nullopt},
      {"tray-exit", {}, {}, 0},
      {"settings", {}, {}, std::nullopt},
      {"Tray-exit", {}, {}, std::nullopt},
      {"tray-exit ", {}, {}, std::nullopt},
      {"ctx-tray-open", {}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh shell for each case, so that recorded calls do not carry over to the next.
    HeadlessShell shell;
    shell.add_window("main", {.visible = false, .minimized = false});
    menu::handle_tray_click(shell, c.id);
    EXPECT_EQ(shell.window_calls(), c.window_calls) << c.id;
    EXPECT_EQ(shell.emitted(), c.emitted) << c.id;
    EXPECT_EQ(shell.exit_code(), c.exit_code) << c.id;
  }
}

TEST(TrayHandler, OpenShowsAndFocusesTheHiddenMainWindow) {
  HeadlessShell shell;
  shell.add_window("main", {.visible = false, .minimized = false});
  shell.add_window("settings");
  menu::handle_tray_click(shell, "tray-open");
  EXPECT_EQ(shell.window("main"), (HeadlessShell::WindowState{.visible = true, .minimized = false}));
  EXPECT_EQ(shell.focused(), "main");
}

TEST(TrayHandler, OpenWithoutMainWindowDoesNothing) {
  HeadlessShell shell;
  shell.add_window("settings");
  menu::handle_tray_click(shell, "tray-open");
  EXPECT_TRUE(shell.window_calls().empty());
}

// A failed show must not end the action early. The shell records the refused call too, so both
// appear, in order.
TEST(TrayHandler, OpenStillFocusesWhenShowingFails) {
  HeadlessShell shell;
  shell.add_window("main", {.visible = false, .minimized = false});
  shell.fail(HeadlessShell::Op::show, "refused");
  menu::handle_tray_click(shell, "tray-open");
  EXPECT_EQ(shell.window_calls(),
            (std::vector<HeadlessShell::WindowCall>{{"show", "main"}, {"focus", "main"}}));
}

// The router comes first, the tray handler second, for every pick in any menu.
TEST(TrayHandler, TrayPicksAlsoReachTheRouterFirst) {
  HeadlessShell shell;
  shell.add_window("main");
  // The router has to be registered before build_tray adds its own handler, since the order of the
  // events expected below follows the order of registration.
  shell.on_menu_pick([&shell](const shell::MenuPick& pick) { app::route_menu_click(shell, pick); });
  ASSERT_TRUE(menu::build_tray(shell).ok());

  shell.click("tray-settings", MenuSource::tray);
  // The router sends the id on as a JSON string in menu-action, then the tray handler sends
  // open-settings. Both go to all windows, written as a star.
  EXPECT_EQ(shell.emitted(),
            (std::vector<Emitted>{{"*", "menu-action", R"("tray-settings")"}, {"*", "open-settings", "null"}}));

  shell.clear();
  shell.click("settings", MenuSource::menu_bar, "main");
  // The menu bar's settings id is the router's alone: one event, aimed at the window of the pick,
  // and nothing from the tray handler.
  EXPECT_EQ(shell.emitted(), (std::vector<Emitted>{{"main", "open-settings", "null"}}));

  shell.clear();
  shell.click("tray-exit", MenuSource::tray);
  EXPECT_EQ(shell.emitted(), (std::vector<Emitted>{{"*", "menu-action", R"("tray-exit")"}}));
  EXPECT_EQ(shell.exit_code(), 0);
}

}  // namespace
}  // namespace brevane
