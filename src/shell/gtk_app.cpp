#include "shell/gtk_app.hpp"

#include <iostream>
#include <memory>
#include <string>

#include <glib-unix.h>

#include "shell/gtk_shell.hpp"
#include "shell/process_exit.hpp"
#include "shell/test_hook.hpp"

namespace brevane::shell {
namespace {

struct Run {
  const AppConfig* config;
  std::function<Status(Desktop&)> setup;
  InstanceClaim claim;
  bool decided = false;
  GtkShell* shell = nullptr;
};

WindowOptions main_window_options(const config::WindowConfig& w) {
  WindowOptions o;
  o.label = std::string(w.label);
  o.path = std::string(w.path);
  o.title = std::string(w.title);
  o.width = w.width;
  o.height = w.height;
  o.min_width = w.min_width;
  o.min_height = w.min_height;
  o.page_draws_title_bar = w.page_draws_title_bar;
  return o;
}

// One line on standard error; the caller ends the process.
void report_setup_failure(std::string_view reason) {
  std::cerr << kSetupFailed << reason << '\n';
}

// A later activation: the main window shown (also when hidden), restored (also when minimised) and
// focused, or created again when it is gone.
void bring_main_forward(GtkShell& shell, const config::WindowConfig& main) {
  const std::string label(main.label);
  if (!shell.has_window(label)) {
    if (auto created = shell.create_window(main_window_options(main)); !created.ok()) {
      std::cerr << created.error().text << '\n';
      return;
    }
  }
  (void)shell.show_window(label);
  (void)shell.focus_window(label);
}

void on_activate(GApplication* app, gpointer data) {
  auto& run = *static_cast<Run*>(data);
  if (run.shell != nullptr) return bring_main_forward(*run.shell, run.config->main_window);
  if (run.decided) return;
  run.decided = true;
  // Decided before anything is opened; without a hold, the loop then ends at once with 0.
  if (run.claim) {
    auto claimed = run.claim();
    if (!claimed.ok()) {
      report_setup_failure(claimed.error().text);
      end_process(1);
    }
    if (!*claimed) return;
  }
  // Lives until the process ends: threads started by the set-up may use it to the last moment.
  run.shell = new GtkShell(GTK_APPLICATION(app), *run.config);
  // Only Desktop::exit ends the loop, not the last window going away.
  g_application_hold(app);
  if (auto created = run.shell->create_window(main_window_options(run.config->main_window)); !created.ok()) {
    report_setup_failure(created.error().text);
    end_process(1);
  }
  if (auto status = run.setup(*run.shell); !status.ok()) {
    report_setup_failure(status.error().text);
    end_process(1);
  }
#ifdef BREVANE_TEST_BUILD
  start_test_hook(*run.shell);
#endif
}

gboolean on_activate_signal(gpointer app) {
  g_application_activate(G_APPLICATION(app));
  return G_SOURCE_CONTINUE;
}

}  // namespace

int run_gtk(const AppConfig& config, std::function<Status(Desktop&)> setup, InstanceClaim claim) {
  if (config.assets == nullptr) {
    report_setup_failure("no asset table");
    return 1;
  }
  Run run{&config, std::move(setup), std::move(claim)};
  const std::string id = config.identifier;
  // Unique on the session bus: a second start sends its activation to the first and ends. Without a bus
  // GLib runs every start as the first; the claim's lock then decides.
  GtkApplication* app = gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &run);
  // Installed before the claim takes the lock, so that the signal never finds its default action (the end).
  g_unix_signal_add(kActivateSignal, on_activate_signal, app);
  // No argv: the program has no command-line options.
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  // Never activated here: the activation went to the copy that owns the name on the bus.
  if (!run.decided && status == 0) std::cout << kAlreadyRunning << std::flush;
  if (run.shell == nullptr) return status;
  return run.shell->exit_code();
}

}  // namespace brevane::shell
