/*
 * Runs setup_app on a headless shell with recording parts and checks the order of the steps, what
 * each part is handed and where a failure stops the set-up. Each part adds a line saying whether
 * the pool and the menu bar were in place at that moment, so the order can be read from the list.
 * The last test swaps in the real database step alone, with no data directory to find.
 */
#include "lib/setup.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "doubles/headless_shell.hpp"
#include "support/menu_text.hpp"
#include "support/store.hpp"

namespace brevane {
namespace {

using shell::HeadlessShell;

// Fake parts that record the order of the steps and what each thread was handed, without starting a
// server on the real port or running `claude`.
struct Recorder {
  // Declared first and so destroyed last, after the handles and shared state below that reach it.
  HeadlessShell shell;
  // Empty until the pool is handed to the commands; seen() reads this as "no-pool".
  std::shared_ptr<db::Pool> commands_pool;
  testing::TestStore store;
  std::vector<std::string> steps;
  // When set, the database step returns this instead of the store's pool.
  std::optional<Error> database_error;
  std::optional<Error> failing_thread_error;
  // Names the thread step that returns failing_thread_error: "batcher", "http" or "registration".
  // Both must be set for a failure.
  std::string failing_thread;
  // Empty until the batcher step runs; the test then takes the place of the batcher and reads from
  // it.
  std::optional<runtime::Receiver<services::LogBatchItem>> batcher_receiver;
  std::shared_ptr<shell::AppHandle> batcher_handle;
  services::SharedAppState http_state;

  // What a thread sees of the set-up when it is started.
  std::string seen() const {
    return std::string(commands_pool ? "pool " : "no-pool ") + (shell.menu_bar() ? "menu" : "no-menu");
  }

  // Shared by the three thread steps. The step is recorded before it may fail, so a failed one is
  // still in the list, for example "http (pool no-menu)".
  Status thread(const std::string& name) {
    steps.push_back(name + " (" + seen() + ")");
    if (name == failing_thread && failing_thread_error) return *failing_thread_error;
    return {};
  }

  // The functions capture this, so the Recorder must stay in place and alive while its parts are
  // in use.
  app::SetupParts parts() {
    return app::SetupParts{
        .init_database = [this]() -> Result<std::shared_ptr<db::Pool>> {
          steps.push_back("database (" + seen() + ")");
          if (database_error) return *database_error;
          return store.pool;
        },
        .hand_pool_to_commands =
            [this](shell::Desktop& desktop, std::shared_ptr<db::Pool> pool) {
              EXPECT_EQ(&desktop, &shell);
              // Recorded before the pool is stored, so this step reads "no-pool" and the one after
              // it "pool".
              steps.push_back("commands (" + seen() + ")");
              commands_pool = std::move(pool);
            },
        .start_batcher_thread =
            [this](std::shared_ptr<shell::AppHandle> handle,
                   runtime::Receiver<services::LogBatchItem> receiver) {
              batcher_handle = std::move(handle);
              batcher_receiver.emplace(std::move(receiver));
              return thread("batcher");
            },
        .start_http_server_thread =
            [this](services::SharedAppState state) {
              http_state = std::move(state);
              return thread("http");
            },
        .start_registration_thread = [this] { return thread("registration"); },
    };
  }

  Status run() { return app::setup_app(shell, parts()); }
};

TEST(Setup, StepsRunInOrderAndMenusComeLast) {
  Recorder r;
  ASSERT_TRUE(r.run().ok());
  // Every line says "no-menu", and the menu bar is present afterwards, so it was set after all
  // five steps.
  EXPECT_EQ(r.steps, (std::vector<std::string>{"database (no-pool no-menu)", "commands (no-pool no-menu)",
                                               "batcher (pool no-menu)", "http (pool no-menu)",
                                               "registration (pool no-menu)"}));
  EXPECT_EQ(r.commands_pool, r.store.pool);
  ASSERT_TRUE(r.shell.menu_bar().has_value());
  EXPECT_EQ(testing::own_item_count(*r.shell.menu_bar()), 27);
  ASSERT_TRUE(r.shell.tray().has_value());
  // The tray's handler was registered with it.
  r.shell.click("tray-exit");
  EXPECT_EQ(r.shell.exit_code(), 0);
}

// The batcher owns the receiving end of the channel whose sending end sits in the shared state, which
// holds the same pool and reaches the same shell.
TEST(Setup, ThreadsGetConnectedChannelStateAndHandle) {
  Recorder r;
  ASSERT_TRUE(r.run().ok());
  ASSERT_TRUE(r.http_state);
  EXPECT_EQ(r.http_state.use_count(), 1) << "the server thread must hold the only handle";
  ASSERT_TRUE(r.batcher_receiver.has_value());

  // try_lock makes the test fail instead of hang if the set-up had left the state locked.
  auto guard = r.http_state->try_lock();
  ASSERT_TRUE(guard.owns_lock());
  EXPECT_EQ(guard->pool, r.store.pool);
  ASSERT_TRUE(guard->app_handle);
  // Two handles, one from the shared state and one from the batcher, must both end up in this
  // shell.
  ASSERT_TRUE(guard->app_handle->emit("probe", "1").ok());
  ASSERT_TRUE(r.batcher_handle->emit("probe", "2").ok());
  EXPECT_EQ(r.shell.emitted(), (std::vector<HeadlessShell::Emitted>{{"*", "probe", "1"}, {"*", "probe", "2"}}));

  // Atomic because the callback may run on another thread. The loop below gives it up to 1000
  // times 1 ms.
  std::atomic<bool> sent{false};
  services::LogBatchItem item;
  item.project_id = "p1";
  guard->log_sender.send(item, [&](bool ok) { sent = ok; });
  for (int i = 0; i < 1000 && !sent; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(sent);
  // Does not wait: once the callback has reported success, the item must already be in the
  // channel.
  auto received = r.batcher_receiver->try_receive();
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->project_id, "p1");
}

TEST(Setup, FailuresStopWithTheirLineAndNothingAfter) {
  // Describes which part to break, the error line expected, the steps up to and including the
  // broken one, and whether the menu bar and the tray exist afterwards.
  struct Case {
    const char* name;
    std::function<void(Recorder&)> arrange;
    const char* line;
    std::vector<std::string> steps;
    bool menu_bar;
    bool tray;
  };
  const auto os_error = make_error(ErrorKind::io, "Resource temporarily unavailable (os error 11)");
  // The prefix tells the stage: "Failed to initialize database" for the pool, "failed to spawn
  // thread" for any of the three threads and "Failed to setup app" for the menu bar or the tray.
  const Case cases[] = {
      {"database",
       [](Recorder& r) { r.database_error = make_error(ErrorKind::io, "Could not find data directory"); },
       "Failed to initialize database: Could not find data directory",
       {"database (no-pool no-menu)"},
       false,
       false},
      {"batcher thread",
       [&](Recorder& r) {
         r.failing_thread = "batcher";
         r.failing_thread_error = os_error;
       },
       "failed to spawn thread: Resource temporarily unavailable (os error 11)",
       {"database (no-pool no-menu)", "commands (no-pool no-menu)", "batcher (pool no-menu)"},
       false,
       false},
      {"http thread",
       [&](Recorder& r) {
         r.failing_thread = "http";
         r.failing_thread_error = os_error;
       },
       "failed to spawn thread: Resource temporarily unavailable (os error 11)",
       {"database (no-pool no-menu)", "commands (no-pool no-menu)", "batcher (pool no-menu)",
        "http (pool no-menu)"},
       false,
       false},
      {"registration thread",
       [&](Recorder& r) {
         r.failing_thread = "registration";
         r.failing_thread_error = os_error;
       },
       "failed to spawn thread: Resource temporarily unavailable (os error 11)",
       {"database (no-pool no-menu)", "commands (no-pool no-menu)", "batcher (pool no-menu)",
        "http (pool no-menu)", "registration (pool no-menu)"},
       false,
       false},
      {"menu bar",
       [](Recorder& r) { r.shell.fail(HeadlessShell::Op::set_menu_bar, "menu bar refused"); },
       "Failed to setup app: menu bar refused",
       {"database (no-pool no-menu)", "commands (no-pool no-menu)", "batcher (pool no-menu)",
        "http (pool no-menu)", "registration (pool no-menu)"},
       false,
       false},
      {"tray",
       [](Recorder& r) { r.shell.fail(HeadlessShell::Op::set_tray, "tray refused"); },
       "Failed to setup app: tray refused",
       {"database (no-pool no-menu)", "commands (no-pool no-menu)", "batcher (pool no-menu)",
        "http (pool no-menu)", "registration (pool no-menu)"},
       true,
       false},
  };
  for (const auto& c : cases) {
    // A new Recorder per case, so an error arranged for one row cannot affect the next.
    Recorder r;
    c.arrange(r);
    const auto done = r.run();
    ASSERT_FALSE(done.ok()) << c.name;
    EXPECT_EQ(done.error().text, c.line) << c.name;
    EXPECT_EQ(r.steps, c.steps) << c.name;
    // Only the tray row expects a menu bar: it is set before the tray and stays when the tray
    // fails.
    EXPECT_EQ(r.shell.menu_bar().has_value(), c.menu_bar) << c.name;
    EXPECT_EQ(r.shell.tray().has_value(), c.tray) << c.name;
  }
}

// Restores an environment variable at scope exit.
class ScopedEnv {
 public:
  // Removes the variable for the lifetime of the object. The name is kept as a pointer, so it must
  // outlive the object, as a string literal does.
  explicit ScopedEnv(const char* name) : name_(name) {
    // Copied before the variable is removed, since the pointer from getenv need not stay valid
    // after that.
    if (const char* value = std::getenv(name)) old_ = value;
    ::unsetenv(name);
  }
  ~ScopedEnv() {
    // A variable that was not set before has no old value and is left unset.
    if (old_) ::setenv(name_, old_->c_str(), 1);
  }
  // A copy would restore the variable a second time, possibly too early.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Setup, RealDatabaseStepWithoutADataDirectory) {
  // Both variables are removed, so the real step has neither to derive a data directory from.
  ScopedEnv home("HOME");
  ScopedEnv xdg("XDG_DATA_HOME");
  Recorder r;
  auto parts = r.parts();
  app::CommandState commands;
  // Only this part is real; the others still record, and none of them may start a thread or a
  // server.
  parts.init_database = app::real_setup_parts(commands).init_database;
  const auto done = app::setup_app(r.shell, parts);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().text, "Failed to initialize database: Could not find data directory");
  // Empty because the fake database step, which would have recorded itself, was replaced and
  // nothing ran after the failure.
  EXPECT_TRUE(r.steps.empty());
  EXPECT_FALSE(r.commands_pool);
}

}  // namespace
}  // namespace brevane
