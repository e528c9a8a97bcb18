#include "shell/script_engine.hpp"

#include <cstdlib>

#include <gio/gio.h>

namespace brevane::shell {
namespace {

constexpr const char* kTopTier = "JSC_useFTLJIT";
// Written once at start, before any thread; read on the main thread afterwards.
bool set_here = false;

}  // namespace

void configure_script_engine() {
  if (std::getenv(kTopTier) != nullptr) return;
  set_here = setenv(kTopTier, "false", 1) == 0;
}

void leave_script_engine_options_out(GAppLaunchContext* context) {
  if (set_here) g_app_launch_context_unsetenv(context, kTopTier);
}

}  // namespace brevane::shell
