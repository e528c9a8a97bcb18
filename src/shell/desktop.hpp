#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/app_handle.hpp"
#include "shell/event_joiners.hpp"
#include "shell/menu.hpp"

namespace brevane::shell {

// The start of the line a failed set-up ends the process with, before the failure's text.
inline constexpr std::string_view kSetupFailed = "Failed to setup app: ";

enum class WindowEvent { close_requested, destroyed, focused, moved, resized, other };

// The answer to one command call from a page: JSON text on success, the error text otherwise.
using CommandReply = std::function<void(Result<std::string>)>;

// One call from a page. `label` is the calling window's label, known to the shell, never taken from
// the page. `reply` must be called exactly once, from any thread. `call_id` is the page's name for a call
// it may cancel later (empty: none), unique among that window's calls.
struct CommandCall {
  std::string label;
  std::string name;
  std::string args_json;
  CommandReply reply;
  std::string call_id{};
};

// Where a menu pick came from: the menu bar of a window, the tray, or a popup menu opened in a window.
enum class MenuSource { menu_bar, tray, popup };

// One pick of a menu item of the program's own. `window` is the label of the window whose menu bar was
// used, or of the window that opened the popup; empty for the tray.
struct MenuPick {
  std::string_view id;
  MenuSource source;
  std::string_view window;
};

// The desktop shell as the application sees it: windows by label, app-wide menus, the tray, popup
// menus, handlers for menu clicks, window events and commands, and the end of the application.
// Every method except those inherited from AppHandle runs on the main thread.
class Desktop : public AppHandle {
 public:
  using MenuClickHandler = std::function<void(std::string_view id)>;
  using MenuPickHandler = std::function<void(const MenuPick& pick)>;
  using WindowEventHandler = std::function<void(std::string_view label, WindowEvent event)>;
  using CommandHandler = std::function<void(CommandCall call)>;

  // Handlers are called on the main thread in registration order; click and pick handlers share one
  // order (a pick handler sees where the item was picked, a click handler only its id).
  virtual void on_menu_click(MenuClickHandler handler) = 0;
  virtual void on_menu_pick(MenuPickHandler handler) = 0;
  virtual void on_window_event(WindowEventHandler handler) = 0;
  virtual void on_command(CommandHandler handler) = 0;

  [[nodiscard]] virtual bool has_window(std::string_view label) const = 0;
  virtual Status show_window(std::string_view label) = 0;
  virtual Status hide_window(std::string_view label) = 0;
  virtual Status focus_window(std::string_view label) = 0;
  virtual Status minimize_window(std::string_view label) = 0;
  // Called by a window-event handler while it handles `close_requested`: the window stays open.
  virtual void prevent_close(std::string_view label) = 0;

  // Whether the save dialog returned this path to the window with this label (the only paths a page may
  // have written for it). Safe to call from any thread.
  [[nodiscard]] virtual bool save_path_granted(std::string_view label, std::string_view path) const = 0;

  // Installs the menu bar in every main window, accelerators included.
  virtual Status set_menu_bar(const Menu& menu) = 0;
  // Puts the icon (PNG bytes, drawn from its alpha channel) into the tray with its menu.
  virtual Status set_tray(std::string_view png, const Menu& menu) = 0;
  // Whether a tray host shows the icon (when none does, closing `main` minimises instead of hiding).
  [[nodiscard]] virtual bool tray_visible() const = 0;
  // Pops the menu up in the window at a position in the page's CSS pixels.
  virtual Status popup_menu(std::string_view label, const Menu& menu, double x, double y) = 0;

  // Lets events of this name that wait for a page behind on its calls be joined by `joiner`, or dropped when
  // the same one already waits if it says so (one joiner a name; a later one replaces it). Set before the
  // event is first emitted.
  virtual void join_waiting_events(std::string event, EventJoiner joiner) = 0;

  // Runs fn on the main thread (at once when called there).
  virtual void post(std::function<void()> fn) = 0;
  // Ends the application with this exit code: the main loop stops and the shell's run returns the code.
  virtual void exit(int code) = 0;
};

}  // namespace brevane::shell
