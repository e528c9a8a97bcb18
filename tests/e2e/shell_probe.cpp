// A small program over the GTK shell for its end-to-end test: a trivial set-up with a few commands, a
// menu bar, popup menus and a close guard for `main`, driven through the test hook.
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "shell/gtk_app.hpp"
#include "shell/process_exit.hpp"
#include "shell/script_engine.hpp"

// Generated from tests/fixtures/page.
namespace brevane::testing::fixture_page {
std::span<const shell::AssetEntry> entries();
std::span<const std::string_view> script_hashes();
}  // namespace brevane::testing::fixture_page

using namespace brevane;
using brevane::shell::Desktop;

namespace {

// A 22x22 black disc drawn by its alpha channel.
constexpr std::string_view kTrayIcon{
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x16\x00\x00\x00\x16"
    "\x08\x06\x00\x00\x00\xc4\xb4\x6c\x3b\x00\x00\x00\x37\x49\x44\x41\x54\x78\xda\x63\x60\x18\x05\x24"
    "\x80\xff\x38\x30\xd5\x0d\xa4\xc8\x82\xff\x24\x62\x9a\x18\x4a\xb4\xe1\x34\x31\xf8\x3f\x85\x78\xd4"
    "\xe0\xe1\x68\xf0\xd0\x4b\xc7\x34\xcd\xd2\x34\x2d\x84\x68\x5a\x6c\x8e\x30\x00\x00\x53\xc7\xcf\x31"
    "\xc7\xcb\xf3\xe5\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    112};

// The handler in setup compares these ids: "tray-open" shows and focuses main, "tray-exit" ends
// the program with code 0.
shell::Menu tray_menu() {
  using shell::MenuItem;
  return shell::Menu{{MenuItem{"tray-open", "Open Brevane", true, std::nullopt}, shell::Separator{},
                      MenuItem{"tray-exit", "Exit", true, std::nullopt}}};
}

// None of these ids starts with "ctx-", so setup forwards a pick of one to its window as
// "menu-action" and does nothing else with it.
shell::Menu menu_bar() {
  using shell::MenuItem;
  return shell::Menu{{
      shell::Submenu{"File",
                     {MenuItem{"new-window", "New Window", true, "CmdOrCtrl+N"}, shell::Separator{},
                      shell::Predefined::quit}},
      shell::Submenu{"Filter",
                     {MenuItem{"new-filter", "New Filter", true, "CmdOrCtrl+Shift+N"},
                      MenuItem{"save-filter", "Save Filter", false, "CmdOrCtrl+S"}}},
  }};
}

// Picks the branch by the call's name, and each branch replies once. A name that matches none gets
// a not_found error, so the page is not left waiting.
void command(Desktop& desktop, shell::CommandCall call) {
  if (call.name == "echo") return call.reply(call.args_json);
  if (call.name == "echo_from_worker") {
    // Replies from a thread other than the one that received the call. The call is captured by
    // value because the detached thread may still run after this function has returned.
    std::thread([call] { call.reply(call.args_json); }).detach();
    return;
  }
  if (call.name == "granted") {
    auto args = nlohmann::json::parse(call.args_json, nullptr, false);
    // The reply is JSON text, so the boolean is spelled out. An object without "path" asks about
    // the empty path.
    return call.reply(
        std::string(desktop.save_path_granted(call.label, args.value("path", "")) ? "true" : "false"));
  }
  if (call.name == "prefers_dark") {
    // GTK's own setting, which the page's theme choice sets for the menu bar and dialogs.
    gboolean dark = FALSE;
    // g_object_get writes a whole gboolean, which is an int, through the pointer; a C++ bool here
    // would be overrun.
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return call.reply(std::string(dark ? "true" : "false"));
  }
  if (call.name == "tray_visible") return call.reply(std::string(desktop.tray_visible() ? "true" : "false"));
  // The quotes and the "%s" would come out changed if the text were put unescaped into a script or
  // used as a format string on its way to the page.
  if (call.name == "fail") return call.reply(make_error(ErrorKind::invalid, "it failed: \"quoted\" %s"));
  if (call.name == "show_test_menu") {
    auto args = nlohmann::json::parse(call.args_json, nullptr, false);
    // The "ctx-" prefix makes setup report a pick from this menu as "context-menu-action".
    shell::Menu menu{{shell::MenuItem{"ctx-0", "First", true, std::nullopt}, shell::Separator{},
                      shell::MenuItem{"ctx-1", "Second", true, std::nullopt}}};
    auto shown = desktop.popup_menu(call.label, menu, args.value("x", 0.0), args.value("y", 0.0));
    // Success has no value to return and is answered with JSON null. Both arms are spelled as the
    // same Result type because the conditional needs a common one.
    return call.reply(shown.ok() ? Result<std::string>(std::string("null"))
                                 : Result<std::string>(shown.error()));
  }
  call.reply(make_error(ErrorKind::not_found, "Command " + call.name + " not found"));
}

// Registers the handlers first and creates the menu bar and the tray last, so a pick finds its
// handler in place. The handlers keep a reference to desktop, which must outlive them. A failure
// to set the tray is returned as the result of the whole set-up.
Status setup(Desktop& desktop) {
  desktop.on_menu_pick([&desktop](const shell::MenuPick& pick) {
    const std::string id(pick.id);
    // A tray pick is announced to all windows and then acted on here. The return keeps it from
    // being sent a second time as a menu event.
    if (pick.source == shell::MenuSource::tray) {
      (void)desktop.emit("tray-pick", nlohmann::json(id).dump());
      if (id == "tray-open") {
        (void)desktop.show_window("main");
        (void)desktop.focus_window("main");
      }
      if (id == "tray-exit") desktop.exit(0);
      return;
    }
    // "ctx-0" goes out as "context-menu-action" and "new-filter" as "menu-action", in both cases
    // only to the window the pick came from.
    const char* event = id.starts_with("ctx-") ? "context-menu-action" : "menu-action";
    (void)desktop.emit_to(pick.window, event, nlohmann::json(id).dump());
  });
  // Each close request is reported before the decision, so a test sees it for windows that do
  // close as well. Only main is kept and hidden; "tray-open" shows it again.
  desktop.on_window_event([&desktop](std::string_view label, shell::WindowEvent event) {
    if (event != shell::WindowEvent::close_requested) return;
    (void)desktop.emit("probe-event", nlohmann::json("close-requested " + std::string(label)).dump());
    if (label == "main") {
      desktop.prevent_close(label);
      (void)desktop.hide_window(label);
    }
  });
  desktop.on_command([&desktop](shell::CommandCall call) { command(desktop, std::move(call)); });
  BREVANE_TRY(desktop.set_menu_bar(menu_bar()));
  return desktop.set_tray(kTrayIcon, tray_menu());
}

}  // namespace

int main() {
  shell::configure_script_engine();
  // The configuration keeps only the table's address, so the table is static and stays valid for
  // the whole run.
  static const shell::AssetTable page(testing::fixture_page::entries(), testing::fixture_page::script_hashes());
  shell::AppConfig config = shell::default_app_config();
  config.assets = &page;
  shell::end_process(shell::run_gtk(config, setup));
}
