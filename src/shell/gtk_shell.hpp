#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app_config.hpp"
#include "shell/desktop.hpp"
#include "shell/gtk_window.hpp"
#include "shell/tray.hpp"
#include "updater/service.hpp"

namespace brevane::shell {

// The desktop shell over GTK 3 and WebKitGTK: windows by label sharing one persistent web context, the
// asset and command schemes, menus, the tray and the handlers of the application.
class GtkShell final : public Desktop {
 public:
  GtkShell(GtkApplication* app, const AppConfig& config);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  Status emit(std::string_view event, std::string payload_json) override;
  Status emit_to(std::string_view label, std::string_view event, std::string payload_json) override;

  void on_menu_click(MenuClickHandler handler) override;
  void on_menu_pick(MenuPickHandler handler) override;
  void on_window_event(WindowEventHandler handler) override;
  void on_command(CommandHandler handler) override;

  [[nodiscard]] bool has_window(std::string_view label) const override;
  Status show_window(std::string_view label) override;
  Status hide_window(std::string_view label) override;
  Status focus_window(std::string_view label) override;
  Status minimize_window(std::string_view label) override;
  void prevent_close(std::string_view label) override;
  [[nodiscard]] bool save_path_granted(std::string_view label, std::string_view path) const override;

  Status set_menu_bar(const Menu& menu) override;
  Status set_tray(std::string_view png, const Menu& menu) override;
  [[nodiscard]] bool tray_visible() const override;
  Status popup_menu(std::string_view label, const Menu& menu, double x, double y) override;

  void post(std::function<void()> fn) override;
  void exit(int code) override;

  // For the shell's own parts (main thread).
  Status create_window(const WindowOptions& options);
  [[nodiscard]] ShellWindow* find(std::string_view label) const;
  [[nodiscard]] ShellWindow* find(WebKitWebView* view) const;
  [[nodiscard]] std::vector<std::string> labels() const;
  [[nodiscard]] const AppConfig& config() const { return config_; }
  [[nodiscard]] int exit_code() const { return exit_code_; }
  // A call from the page of `from`: shell operations are checked and run here, the rest go to the
  // command handler.
  void call(const std::string& from, const std::string& name, const std::string& args_json, CommandReply reply);
  void grant_save_path(const std::string& label, const std::string& path);
  // The updater plug-in, started at its first use.
  updater::UpdateService& updates();
  void run_predefined(Predefined item, const std::string& window);
  void menu_picked(const std::string& id, MenuSource source, const std::string& window);
  // From the window's delete event: whether a handler kept the window open.
  bool close_requested(const std::string& label);
  void window_event(const std::string& label, WindowEvent event);
  void window_destroyed(const std::string& label);

 private:
  void install_menu_bar(ShellWindow& window);

  GtkApplication* app_;
  AppConfig config_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
  std::vector<std::variant<MenuClickHandler, MenuPickHandler>> menu_handlers_;
  std::vector<WindowEventHandler> window_handlers_;
  CommandHandler command_handler_;
  std::optional<Menu> menu_bar_;
  std::unique_ptr<Tray> tray_;
  std::optional<std::string> closing_;  // label whose close request is being handled
  bool close_prevented_ = false;
  int exit_code_ = 0;

  std::unique_ptr<updater::UpdateService> updates_;

  mutable std::mutex grants_mutex_;
  std::set<std::pair<std::string, std::string>, std::less<>> save_grants_;
};

// True for the labels of main windows (`main`, `window-*`), which carry the menu bar.
[[nodiscard]] bool is_main_window(std::string_view label);

}  // namespace brevane::shell
