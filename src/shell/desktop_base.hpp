#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/desktop.hpp"
#include "shell/window_action.hpp"

namespace brevane::shell {

// What a call naming a window that does not exist (any more) fails with, in every shell.
[[nodiscard]] Error window_not_found(std::string_view label);

// What every desktop shell does the same way: it keeps the menu and window-event handlers in
// registration order and calls them, lets a handler keep a window open while its close request is
// handled, remembers the save paths granted to windows, emits to every window as to "*", and turns
// the window calls into window actions, and keeps the joiners of waiting events. Registration of
// handlers and the grants are safe from any thread; the joiners are set and read on the main thread.
class DesktopBase : public Desktop {
 public:
  Status emit(std::string_view event, std::string payload_json) override;
  void on_menu_click(MenuClickHandler handler) override;
  void on_menu_pick(MenuPickHandler handler) override;
  void on_window_event(WindowEventHandler handler) override;
  Status show_window(std::string_view label) override;
  Status hide_window(std::string_view label) override;
  Status focus_window(std::string_view label) override;
  Status minimize_window(std::string_view label) override;
  void prevent_close(std::string_view label) override;
  [[nodiscard]] bool save_path_granted(std::string_view label, std::string_view path) const override;
  void join_waiting_events(std::string event, EventJoiner joiner) override;

  // The joiners set so far, for the windows' delivery queues (main thread).
  [[nodiscard]] const EventJoiners& event_joiners() const { return joiners_; }

  // As the save dialog does when it returns a path to the window.
  void grant_save_path(std::string label, std::string path);

 protected:
  // Carries out the action on the window with this label, or fails when there is none.
  virtual Status window_action(std::string_view label, WindowAction action) = 0;

  // Each calls the handlers of the moment in order (a handler may register another or end the
  // application), on the calling thread.
  void notify_menu_pick(const MenuPick& pick);
  void notify_window_event(std::string_view label, WindowEvent event);
  // Delivers `close_requested`; returns whether a handler kept the window open.
  [[nodiscard]] bool notify_close_requested(std::string_view label);

 private:
  mutable std::mutex mutex_;
  std::vector<std::variant<MenuClickHandler, MenuPickHandler>> menu_handlers_;  // one shared order
  std::vector<WindowEventHandler> window_handlers_;
  std::optional<std::string> closing_;  // the window whose close request is being handled
  bool close_prevented_ = false;
  std::set<std::pair<std::string, std::string>, std::less<>> save_grants_;
  EventJoiners joiners_;  // main thread only, as every reader is there
};

}  // namespace brevane::shell
