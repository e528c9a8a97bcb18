#pragma once

#include <string>
#include <string_view>

namespace brevane::shell {

// The script injected at document start into our own pages: `window.__BREVANE__` with the window's
// `label` and `platform` as constants and `invoke`, `listen`, `unlisten`, `emit`. The shell delivers events
// by calling its `dispatch(event, payloadJson)` with both as string arguments.
[[nodiscard]] std::string bridge_script(std::string_view label, std::string_view platform);

// Function body run in the page to deliver one event; `event` and `payload` are its string arguments.
inline constexpr std::string_view kDispatchCall =
    "if (window.__BREVANE__) window.__BREVANE__.dispatch(event, payload);";

}  // namespace brevane::shell
