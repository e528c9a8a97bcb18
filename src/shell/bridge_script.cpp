/*
 * Assembles the script that gives a page its bridge to the shell. In the page, invoke posts a
 * command and resolves with the parsed answer or throws the error text, and emit is itself such a
 * command. listen stores handlers by event name, and dispatch runs a copy of that event's
 * handlers, so one may unlisten during delivery and one that throws does not stop the rest.
 */
#include "shell/bridge_script.hpp"

#include <nlohmann/json.hpp>

namespace brevane::shell {
namespace {

// Kept as one raw string so that it reads as the script it is; the two constants are spliced in as JSON.
constexpr std::string_view kBody = R"js(
  if (window.__BREVANE__) return;
  const post = window.fetch.bind(window);
  const listeners = new Map();
  let nextListener = 1;
  let nextDelivery = 1;

  // options.callId names a call the page may stop later with cancel_call (its reads).
  async function invoke(name, args, options) {
    let response;
    let text;
    const headers = { "Content-Type": "application/json" };
    if (options && typeof options.callId === "string") headers["Brevane-Call"] = options.callId;
    try {
      response = await post("ipc://localhost/" + encodeURIComponent(name), {
        method: "POST",
        headers,
        body: JSON.stringify(args === undefined ? {} : args),
      });
      text = await response.text();
    } catch (error) {
      throw String(error && error.message ? error.message : error);
    }
    if (!response.ok) throw text;
    return text === "" ? null : JSON.parse(text);
  }

  function unlisten(event, id) {
    const handlers = listeners.get(event);
    if (handlers) handlers.delete(id);
  }

  function listen(event, handler) {
    const id = nextListener++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return Promise.resolve(() => unlisten(event, id));
  }

  function emit(event, payload) {
    return invoke("shell:event.emit", { event, payload: payload === undefined ? null : payload });
  }

  function dispatch(event, payloadJson) {
    const handlers = listeners.get(event);
    if (!handlers) return;
    const message = { event, id: nextDelivery++, payload: JSON.parse(payloadJson) };
    for (const handler of [...handlers.values()]) {
      try {
        handler(message);
      } catch (error) {
        console.error(error);
      }
    }
  }

  Object.defineProperty(window, "__BREVANE__", {
    value: Object.freeze({ label, platform, invoke, listen, unlisten, emit, dispatch }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
)js";

}  // namespace

// Wraps everything in a function called at once, which keeps its names out of the page's globals
// and makes the early return in kBody legal. "use strict" has to be the first statement there to
// take effect.
std::string bridge_script(std::string_view label, std::string_view platform) {
  std::string script = "(() => {\n  \"use strict\";\n  const label = ";
  // dump() adds the quotes and escapes, so a label with a quote or backslash stays one string
  // literal; it throws on text that is not valid UTF-8.
  script += nlohmann::json(std::string(label)).dump();
  script += ";\n  const platform = ";
  script += nlohmann::json(std::string(platform)).dump();
  script += ";";
  // The body follows the two constants because it reads label and platform while it runs.
  script += kBody;
  script += "})();\n";
  return script;
}

}  // namespace brevane::shell
