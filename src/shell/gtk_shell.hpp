#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app_config.hpp"
#include "shell/desktop_base.hpp"
#include "shell/g_owned.hpp"
#include "shell/gtk_window.hpp"
#include "shell/tray.hpp"
#include "updater/service.hpp"

namespace brevane::shell {

// The desktop shell over GTK 3 and WebKitGTK: windows by label sharing one persistent web context, the
// asset and command schemes, menus, the tray and the handlers of the application.
class GtkShell final : public DesktopBase {
 public:
  GtkShell(GtkApplication* app, const AppConfig& config);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Pages and their calls. `call` is a call from the page of `from`: shell operations are checked and
  // run here, the rest go to the command handler.
  Status emit_to(std::string_view label, std::string_view event, std::string payload_json) override;
  void on_command(CommandHandler handler) override;
  void call(const std::string& from, const std::string& name, const std::string& args_json, CommandReply reply,
            std::string call_id = {});

  // Windows by label; the shell's own parts reach them from the main thread.
  [[nodiscard]] bool has_window(std::string_view label) const override;
  // A window asked for by the page of `asked_by` opens inside the work area of that window's monitor.
  Status create_window(const WindowOptions& options, std::string_view asked_by = {});
  [[nodiscard]] ShellWindow* find(std::string_view label) const;
  [[nodiscard]] ShellWindow* find(WebKitWebView* view) const;
  [[nodiscard]] std::vector<std::string> labels() const;
  // From the window's signals; the delete event asks whether a handler kept the window open.
  using DesktopBase::notify_close_requested;
  using DesktopBase::notify_window_event;
  void window_destroyed(const std::string& label);

  // Menus, built from their description at each call.
  Status set_menu_bar(const Menu& menu) override;
  Status set_tray(std::string_view png, const Menu& menu) override;
  [[nodiscard]] bool tray_visible() const override;
  Status popup_menu(std::string_view label, const Menu& menu, double x, double y) override;

  // The GTK main loop and what the application was started with.
  void post(std::function<void()> fn) override;
  void exit(int code) override;
  [[nodiscard]] int exit_code() const { return exit_code_; }
  [[nodiscard]] const AppConfig& config() const { return config_; }
  // The updater plug-in, started at its first use.
  updater::UpdateService& updates();

 private:
  Status window_action(std::string_view label, WindowAction action) override;
  void run_predefined(Predefined item, const std::string& window);
  void install_menu_bar(ShellWindow& window);
  [[nodiscard]] std::optional<PlacementGuess> placement_for(const WindowOptions& options,
                                                            std::string_view asked_by);

  GtkApplication* app_;
  AppConfig config_;
  GOwned<WebKitWebContext> context_;
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
  CommandHandler command_handler_;
  std::optional<Menu> menu_bar_;
  std::unique_ptr<Tray> tray_;
  // For each kind of window that cascades, the ones opened: the next steps from the last still open.
  std::map<std::string, CascadeOrder, std::less<>> cascades_;
  int exit_code_ = 0;

  std::unique_ptr<updater::UpdateService> updates_;
};

}  // namespace brevane::shell
