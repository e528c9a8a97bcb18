#pragma once

namespace brevane::shell {

// What a window can be asked to do: by the desktop's callers, by the menu's own items and by its page.
enum class WindowAction {
  show,  // also restores it when minimised
  hide,
  focus,
  minimize,
  maximize,
  unmaximize,
  toggle_maximize,
  toggle_full_screen,
  close,  // as its close button does: through the delete event, so the window-event handlers decide
};

}  // namespace brevane::shell
