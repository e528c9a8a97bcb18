// A small program over the GTK shell for its end-to-end test: a trivial set-up with a few commands, a
// menu bar, popup menus and a close guard for `main`, driven through the test hook.
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "shell/gtk_app.hpp"
#include "shell/process_exit.hpp"

using namespace brevane;
using brevane::shell::Desktop;

namespace {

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

void command(Desktop& desktop, shell::CommandCall call) {
  if (call.name == "echo") return call.reply(call.args_json);
  if (call.name == "echo_from_worker") {
    std::thread([call] { call.reply(call.args_json); }).detach();
    return;
  }
  if (call.name == "granted") {
    auto args = nlohmann::json::parse(call.args_json, nullptr, false);
    return call.reply(std::string(desktop.save_path_granted(call.label, args.value("path", "")) ? "true" : "false"));
  }
  if (call.name == "fail") return call.reply(make_error(ErrorKind::invalid, "it failed: \"quoted\" %s"));
  if (call.name == "show_test_menu") {
    auto args = nlohmann::json::parse(call.args_json, nullptr, false);
    shell::Menu menu{{shell::MenuItem{"ctx-0", "First", true, std::nullopt}, shell::Separator{},
                      shell::MenuItem{"ctx-1", "Second", true, std::nullopt}}};
    auto shown = desktop.popup_menu(call.label, menu, args.value("x", 0.0), args.value("y", 0.0));
    return call.reply(shown.ok() ? Result<std::string>(std::string("null"))
                                 : Result<std::string>(shown.error()));
  }
  call.reply(make_error(ErrorKind::not_found, "Command " + call.name + " not found"));
}

Status setup(Desktop& desktop) {
  desktop.on_menu_pick([&desktop](const shell::MenuPick& pick) {
    const std::string id(pick.id);
    const char* event = id.starts_with("ctx-") ? "context-menu-action" : "menu-action";
    (void)desktop.emit_to(pick.window, event, nlohmann::json(id).dump());
  });
  desktop.on_window_event([&desktop](std::string_view label, shell::WindowEvent event) {
    if (event != shell::WindowEvent::close_requested) return;
    (void)desktop.emit("probe-event", nlohmann::json("close-requested " + std::string(label)).dump());
    if (label == "main") {
      desktop.prevent_close(label);
      (void)desktop.hide_window(label);
    }
  });
  desktop.on_command([&desktop](shell::CommandCall call) { command(desktop, std::move(call)); });
  return desktop.set_menu_bar(menu_bar());
}

}  // namespace

int main() {
  shell::end_process(shell::run_gtk(shell::default_app_config(), setup));
}
