#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "shell/desktop_base.hpp"

namespace brevane::shell {

// A shell without a display, for tests: records every event in the order it was emitted, the windows
// and what was done to them, the installed menu bar and tray, popups and the exit code, and lets a test
// fire menu clicks, window events and command calls. The thread that creates it counts as the main
// thread: post() from there runs at once, from any other thread it queues until run_posted().
class HeadlessShell : public DesktopBase {
 public:
  struct Emitted {
    std::string target;  // window label, or "*" for every window
    std::string event;
    std::string payload;
    friend bool operator==(const Emitted&, const Emitted&) = default;
  };

  struct WindowState {
    bool visible = true;
    bool minimized = false;
    friend bool operator==(const WindowState&, const WindowState&) = default;
  };

  // One call of show/hide/focus/minimize, in the order made ("show main").
  struct WindowCall {
    std::string op;
    std::string label;
    friend bool operator==(const WindowCall&, const WindowCall&) = default;
  };

  struct Tray {
    std::string png;
    Menu menu;
  };

  struct Popup {
    std::string label;
    Menu menu;
    double x = 0;
    double y = 0;
  };

  // Operations a test can make fail with a given text.
  enum class Op { show, hide, focus, minimize, set_menu_bar, set_tray, popup };

  HeadlessShell();

  // AppHandle
  Status emit_to(std::string_view label, std::string_view event, std::string payload_json) override;

  // Desktop
  void on_command(CommandHandler handler) override;
  [[nodiscard]] bool has_window(std::string_view label) const override;
  Status set_menu_bar(const Menu& menu) override;
  Status set_tray(std::string_view png, const Menu& menu) override;
  [[nodiscard]] bool tray_visible() const override;
  Status popup_menu(std::string_view label, const Menu& menu, double x, double y) override;
  void post(std::function<void()> fn) override;
  void exit(int code) override;

  // What happened.
  [[nodiscard]] std::vector<Emitted> emitted() const;
  void clear();
  [[nodiscard]] std::optional<WindowState> window(std::string_view label) const;
  [[nodiscard]] std::vector<WindowCall> window_calls() const;
  [[nodiscard]] std::optional<std::string> focused() const;
  [[nodiscard]] std::optional<Menu> menu_bar() const;
  [[nodiscard]] std::optional<Tray> tray() const;
  [[nodiscard]] std::vector<Popup> popups() const;
  [[nodiscard]] std::optional<int> exit_code() const;

  // Set-up of the scene.
  void add_window(std::string label);  // visible, not minimised
  void add_window(std::string label, WindowState state);
  void set_tray_visible(bool visible);
  void fail(Op op, std::string text);

  // Firing events as the real shell would, on the calling (main) thread.
  // A pick on the menu bar or a popup of the window, or (without a window) on the tray menu.
  void click(std::string id, MenuSource source = MenuSource::tray, std::string window = "");
  // Delivers the event to the handlers; an unprevented close request closes the window. Returns
  // whether a handler prevented the close.
  bool window_event(std::string label, WindowEvent event);
  // Calls the command handlers as a page of the window would, and waits (running posted work
  // meanwhile) for the reply; an unanswered call ends with an error after the time limit.
  Result<std::string> invoke(std::string label, std::string name, std::string args_json = "{}",
                             std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Runs the work posted from other threads; returns how many ran.
  std::size_t run_posted();

 private:
  Status window_action(std::string_view label, WindowAction action) override;
  [[nodiscard]] Status failure_for(Op op) const;  // with mutex_ held
  Status window_op(Op op, std::string_view label);

  std::thread::id main_thread_;
  mutable std::mutex mutex_;
  std::vector<Emitted> emitted_;
  std::map<std::string, WindowState, std::less<>> windows_;
  std::vector<WindowCall> window_calls_;
  std::optional<std::string> focused_;
  std::optional<Menu> menu_bar_;
  std::optional<Tray> tray_;
  bool tray_visible_ = true;
  std::vector<Popup> popups_;
  std::optional<int> exit_code_;
  std::map<Op, std::string> failures_;
  std::deque<std::function<void()>> posted_;
  std::vector<CommandHandler> command_handlers_;
};

}  // namespace brevane::shell
