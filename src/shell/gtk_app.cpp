#include "shell/gtk_app.hpp"

#include <iostream>
#include <memory>
#include <string>

#include "shell/gtk_shell.hpp"
#include "shell/process_exit.hpp"
#include "shell/test_hook.hpp"

namespace brevane::shell {
namespace {

struct Run {
  const AppConfig* config;
  std::function<Status(Desktop&)> setup;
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

void on_activate(GApplication* app, gpointer data) {
  auto& run = *static_cast<Run*>(data);
  if (run.shell != nullptr) return;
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

}  // namespace

int run_gtk(const AppConfig& config, std::function<Status(Desktop&)> setup) {
  if (config.assets == nullptr) {
    report_setup_failure("no asset table");
    return 1;
  }
  Run run{&config, std::move(setup)};
  const std::string id = config.identifier;
  GtkApplication* app = gtk_application_new(id.c_str(), G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &run);
  // No argv: the program has no command-line options.
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  if (run.shell == nullptr) return status;
  return run.shell->exit_code();
}

}  // namespace brevane::shell
