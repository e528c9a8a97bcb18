#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/app_handle.hpp"
#include "shell/menu.hpp"

namespace brevane::shell {

enum class WindowEvent { close_requested, destroyed, focused, moved, resized, other };

// One window event as the handlers see it. A handler that sets `prevent_close` during a close request
// keeps the window open (it and its page stay alive); for other events the flag means nothing.
struct WindowEventInfo {
  std::string label;
  WindowEvent event = WindowEvent::other;
  bool prevent_close = false;
};

// One click on a menu item of the program's own. `window` is the label of the window whose menu bar was
// used or that opened the popup menu; it is empty for the tray menu, which belongs to no window.
struct MenuClick {
  std::string id;
  std::string window;
};

enum class TrayIconEvent { click, double_click, enter, move, leave, other };

// The answer to one command call from a page: JSON text on success, the error text otherwise.
using CommandReply = std::function<void(Result<std::string>)>;

// One call from a page. `label` is the calling window's label, known to the shell, never taken from
// the page. `reply` must be called exactly once, from any thread.
struct CommandCall {
  std::string label;
  std::string name;
  std::string args_json;
  CommandReply reply;
};

// The desktop shell as the application sees it: windows by label, app-wide menus, the tray, popup
// menus, handlers for menu clicks, window events and commands, and the end of the application.
// Every method except those inherited from AppHandle runs on the main thread.
class Desktop : public AppHandle {
 public:
  using MenuClickHandler = std::function<void(const MenuClick& click)>;
  using WindowEventHandler = std::function<void(WindowEventInfo& event)>;
  using CommandHandler = std::function<void(CommandCall call)>;
  using TrayIconHandler = std::function<void(TrayIconEvent event)>;

  // Handlers are called on the main thread in registration order; they may also be added while the
  // application runs (the tray's menu-click handler comes with the tray, after the router). Predefined
  // menu items never reach the menu-click handlers.
  virtual void on_menu_click(MenuClickHandler handler) = 0;
  virtual void on_window_event(WindowEventHandler handler) = 0;
  virtual void on_command(CommandHandler handler) = 0;
  // Events of the tray icon itself (not of its menu). A tray that reports none may ignore the handler.
  virtual void on_tray_icon_event(TrayIconHandler handler) = 0;

  [[nodiscard]] virtual bool has_window(std::string_view label) const = 0;
  virtual Status show_window(std::string_view label) = 0;
  virtual Status hide_window(std::string_view label) = 0;
  virtual Status focus_window(std::string_view label) = 0;
  virtual Status minimize_window(std::string_view label) = 0;

  // Installs the menu bar in every main window, accelerators included.
  virtual Status set_menu_bar(const Menu& menu) = 0;
  // Puts the icon (PNG bytes, drawn from its alpha channel) into the tray with its menu.
  virtual Status set_tray(std::string_view png, const Menu& menu) = 0;
  // Whether a tray host shows the icon (when none does, closing `main` minimises instead of hiding).
  [[nodiscard]] virtual bool tray_visible() const = 0;
  // Pops the menu up in the window at a position in the page's CSS pixels.
  virtual Status popup_menu(std::string_view label, const Menu& menu, double x, double y) = 0;

  // Runs fn on the main thread (at once when called there).
  virtual void post(std::function<void()> fn) = 0;
  // Ends the application with this exit code (the tray's "Exit", the predefined Quit): standard output
  // and error are flushed and the process ends without running destructors, since the background
  // threads are still live (utils::end_process).
  virtual void exit(int code) = 0;
};

}  // namespace brevane::shell
