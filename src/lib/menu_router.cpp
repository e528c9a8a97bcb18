/*
 * Maps a clicked menu id to an event name and a JSON payload, then sends that event on. The pick's
 * source decides whether it is broadcast or goes to the one window the pick names.
 */
#include "lib/menu_router.hpp"

#include <nlohmann/json.hpp>

namespace brevane::app {

namespace {

std::string json_string(std::string_view text) {
  // Replacing invalid UTF-8 keeps this from throwing inside a shell callback.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

MenuEvent menu_event_for(std::string_view id) {
  if (id == "settings") return {"open-settings", "null"};
  if (id == "new-window") return {"new-window", "null"};
  // This test has to come before the fallback, which accepts every id: "ctx-copy" leaves here as
  // context-menu-action with the JSON string "ctx-copy" as payload.
  if (id.starts_with("ctx-")) return {"context-menu-action", json_string(id)};
  return {"menu-action", json_string(id)};
}

void route_menu_click(shell::AppHandle& handle, const shell::MenuPick& pick) {
  auto routed = menu_event_for(pick.id);
  if (pick.source == shell::MenuSource::tray) {
    (void)handle.emit(routed.event, std::move(routed.payload_json));
  } else {
    (void)handle.emit_to(pick.window, routed.event, std::move(routed.payload_json));
  }
}

}  // namespace brevane::app
