/*
 * Installs the commands while the state is still empty, then hands over the pool and repeats the
 * same call. It fails with a named error before and succeeds after, so the commands look the pool
 * up on each call.
 */
#include "lib/commands.hpp"

#include <gtest/gtest.h>

#include "doubles/headless_shell.hpp"
#include "support/store.hpp"

namespace brevane::app {
namespace {

TEST(InstallCommands, CommandsFindThePoolTheHookHandsOver) {
  testing::TestStore store;
  shell::HeadlessShell shell;
  shell.add_window("main");
  CommandState state;
  install_commands(shell, state);
  const auto before = shell.invoke("main", "get_app_preference", R"({"key":"theme"})");
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(before.error().text, "state not managed for field `pool` on command `get_app_preference`");
  state.manage(store.pool);
  const auto after = shell.invoke("main", "get_app_preference", R"({"key":"theme"})");
  ASSERT_TRUE(after.ok()) << after.error().text;
  // Replies are JSON text, so the string keeps its quotes.
  EXPECT_EQ(*after, R"("auto")");
  const auto unknown = shell.invoke("main", "no_such_command");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().text, "Command no_such_command not found");
}

}  // namespace
}  // namespace brevane::app
